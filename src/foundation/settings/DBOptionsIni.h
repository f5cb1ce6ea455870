#pragma once

class TIniFile;

// The database-wide options as ini text (memo Data of table IniData): Global(), Firma(),
// GlobalVars(), DatabaseID() and the proxy settings (GetProxy()). The database layer loads and
// stores the text (LoadDBOptions / SaveDBOptions); these functions read and change it. Floats
// are written with "." and read accepting "," and ".", so every locale reads the same values.
// Both need Global() and Firma().

// Reads every key with its default (the current value where the options say so).
void ReadDBOptionsFromIni(const TIniFile& ini);
// Writes every key; sections and keys not named here stay as they are. The come/go keys are
// written only with the customer switch OptFennick on.
void WriteDBOptionsToIni(TIniFile& ini);
