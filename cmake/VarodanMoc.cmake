# Every target runs moc itself (AUTOMOC is off), on the files AUTOMOC would look at, and
# without include folders. moc then writes the same code in a fiftieth of the time, because it
# no longer reads every Qt and project header a file includes; the one difference is that it
# does not copy the extra includes Qt's own headers ask of their moc code (Q_MOC_INCLUDE),
# which our generated code does not need. There is also no autogen step per target.

# Ninja creates the folder of an output before it runs the rule; Make does not, and moc cannot
# create it either.
function(varodan_moc_rule in out)
  get_filename_component(dir "${out}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  add_custom_command(OUTPUT "${out}"
    COMMAND Qt6::moc -o "${out}" "${in}"
    DEPENDS "${in}" Qt6::moc
    COMMENT "moc ${in}" VERBATIM)
endfunction()

# Tests and benchmarks: each .cpp with a meta-object class includes its own "<base>.moc". A
# source with Q_OBJECT that does not include its .moc stops the configure step.
function(varodan_moc_sources target)
  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_moc")
  set(outputs "")
  foreach(src IN LISTS ARGN)
    get_filename_component(path "${src}" ABSOLUTE)
    get_filename_component(base "${src}" NAME_WE)
    file(READ "${path}" text)
    if(text MATCHES "#include \"${base}\\.moc\"")
      varodan_moc_rule("${path}" "${out_dir}/${base}.moc")
      set_property(SOURCE "${path}" APPEND PROPERTY OBJECT_DEPENDS "${out_dir}/${base}.moc")
      list(APPEND outputs "${out_dir}/${base}.moc")
    elseif(text MATCHES "Q_OBJECT|Q_GADGET")
      message(FATAL_ERROR "${src}: a class with Q_OBJECT needs #include \"${base}.moc\"")
    endif()
  endforeach()
  if(NOT outputs)
    return()
  endif()
  target_include_directories(${target} PRIVATE "${out_dir}")
  # As for the libraries: targets of their own, which wait for none of the libraries. A test
  # program gains sources call by call; each call adds one to "<target>_moc_files".
  if(NOT TARGET ${target}_moc_files)
    add_custom_target(${target}_moc_files)
    add_dependencies(${target} ${target}_moc_files)
  endif()
  list(GET outputs 0 first)
  get_filename_component(first "${first}" NAME_WE)
  add_custom_target(${target}_moc_${first} DEPENDS ${outputs})
  add_dependencies(${target}_moc_files ${target}_moc_${first})
endfunction()

# Libraries, called after their last source is added: the header beside each source
# ("<base>.h") that declares a meta-object class gets its "moc_<base>.cpp", and these are
# compiled together in one "<target>_mocs.cpp". A source itself may not declare one. The
# headers are read when CMake configures: a header that gains its first Q_OBJECT needs
# "cmake <build folder>" once, or the link misses its meta-object code.
function(varodan_moc_target target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(out_dir "${binary_dir}/${target}_moc")
  set(includes "")
  set(outputs "")
  foreach(src IN LISTS sources)
    get_filename_component(path "${src}" ABSOLUTE BASE_DIR "${source_dir}")
    if(NOT path MATCHES "\\.cpp$" OR NOT EXISTS "${path}")
      continue()
    endif()
    file(READ "${path}" text)
    if(text MATCHES "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
      message(FATAL_ERROR "${src}: declare meta-object classes in the header beside it")
    endif()
    string(REGEX REPLACE "\\.cpp$" ".h" header "${path}")
    if(NOT EXISTS "${header}")
      continue()
    endif()
    file(READ "${header}" text)
    if(NOT text MATCHES "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
      continue()
    endif()
    file(RELATIVE_PATH rel "${source_dir}" "${header}")
    string(REGEX REPLACE "\\.h$" "" rel "${rel}")
    get_filename_component(rel_dir "${rel}" DIRECTORY)
    get_filename_component(base "${rel}" NAME)
    set(out "${out_dir}/${rel_dir}/moc_${base}.cpp")
    varodan_moc_rule("${header}" "${out}")
    list(APPEND outputs "${out}")
    string(APPEND includes "#include \"${out}\"\n")
  endforeach()
  if(NOT outputs)
    return()
  endif()
  set(all "${out_dir}/${target}_mocs.cpp")
  set(content "// Generated: the moc code of ${target}.\n${includes}")
  set(old "")
  if(EXISTS "${all}")
    file(READ "${all}" old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE "${all}" "${content}")
  endif()
  target_sources(${target} PRIVATE "${all}")
  set_source_files_properties("${all}" PROPERTIES OBJECT_DEPENDS "${outputs}"
                              SKIP_UNITY_BUILD_INCLUSION ON)
  # The moc rules belong to a target of their own without dependencies. Rules of the library
  # itself would wait until every library it links is built, and with them all its compiles.
  add_custom_target(${target}_moc_files DEPENDS ${outputs})
  add_dependencies(${target} ${target}_moc_files)
endfunction()
