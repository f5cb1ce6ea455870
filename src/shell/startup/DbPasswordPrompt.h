#pragma once

// The question for the database role's password when the server wants one that the catalogue
// and libpq's own sources (PGPASSWORD, the password file) did not give, or refused it. Installed
// as the connection factory's password prompt by the program's main().
void InstallDbPasswordPrompt();
