/*
 * Holds three tables from a name to a function: window factories, dialog runners and sources of
 * filter fields. Each table is a local static built at its first use, so registering works from
 * start-up code whatever the order of initialisation. Registering a name again replaces its
 * function, and asking for an unknown name gives an empty result or -1.
 */
#include "WindowTable.h"

#include "FilterDefs.h"
#include "VroChildForm.h"

#include <map>

namespace {

std::map<QString, TWindowFactory>& factories()
{
    static std::map<QString, TWindowFactory> table;
    return table;
}

std::map<QString, TDialogRunner>& dialogRunners()
{
    static std::map<QString, TDialogRunner> table;
    return table;
}

std::map<QString, TFilterFieldSource>& filterFieldSources()
{
    static std::map<QString, TFilterFieldSource> table;
    return table;
}

}  // namespace

void RegisterFilterFieldSource(const QString& name, TFilterFieldSource source)
{
    filterFieldSources()[name] = std::move(source);
}
void UnregisterFilterFieldSource(const QString& name) { filterFieldSources().erase(name); }
bool HasFilterFieldSource(const QString& name) { return filterFieldSources().count(name) > 0; }

std::vector<std::unique_ptr<TFilterField>> FilterFieldsOf(const TWindowRequest& request)
{
    std::vector<std::unique_ptr<TFilterField>> fields;
    const auto it = filterFieldSources().find(request.name);
    if (it == filterFieldSources().end())
        return fields;
    // The form is freed on return while the fields go to the caller, so a field must not depend on
    // the form that made it.
    const std::unique_ptr<TvroChildForm> form(it->second(request));
    if (!form)
        return fields;
    const int n = form->GetFilterFieldsCount();
    // A null field is skipped, so with n = 3 and nothing for number 2 the result holds fields 1
    // and 3.
    for (int nr = 1; nr <= n; ++nr)
        if (TFilterField* f = form->GetFilterField(nr))
            fields.emplace_back(f);
    return fields;
}

void RegisterDialog(const QString& name, TDialogRunner runner) { dialogRunners()[name] = std::move(runner); }
void UnregisterDialog(const QString& name) { dialogRunners().erase(name); }
bool HasDialog(const QString& name) { return dialogRunners().count(name) > 0; }

int RunDialog(const QString& name, QWidget* parent)
{
    const auto it = dialogRunners().find(name);
    if (it == dialogRunners().end())
        return -1;
    const TDialogRunner runner = it->second;  // the runner may change the table
    return runner(parent);
}

void RegisterWindowFactory(const QString& name, TWindowFactory factory) { factories()[name] = std::move(factory); }
void UnregisterWindowFactory(const QString& name) { factories().erase(name); }

QStringList RegisteredWindowNames()
{
    QStringList names;
    for (const auto& [name, factory] : factories())
        names.append(name);
    return names;
}

bool HasWindowFactory(const QString& name) { return factories().count(name) > 0; }

// Gives a copy, which stays callable if the name is unregistered later. The caller must test it
// first, since calling an empty std::function throws.
TWindowFactory WindowFactory(const QString& name)
{
    const auto it = factories().find(name);
    return it == factories().end() ? TWindowFactory() : it->second;
}
