#pragma once

#include <libpq-fe.h>

#include <memory>

// Owns a libpq result and clears it.
struct PgResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using PgResult = std::unique_ptr<PGresult, PgResultDeleter>;
