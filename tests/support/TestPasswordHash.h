#pragma once

#include <QString>

// A stored password hash as the program writes it (argon2id in libsodium's string form), made
// with the smallest work factors. The program's check reads the factors from the stored string,
// so it accepts and refuses such a hash as its own; it takes microseconds where the program's
// factors take seconds under the sanitizers. For fixtures whose test is not about the hashing.
QString CheapPasswordHash(const QString& scrambled);
