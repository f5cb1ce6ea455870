#pragma once

#include <QString>

class QPoint;

// Free functions for paths, files, folders and the running system. They keep no state.
// Folder texts end with "/".

// --- paths and folders
// Appends "/" to a non-empty path without one, then collapses runs of "/" from the third
// character on, so a network path keeps its leading "//".
QString NormalizePath(const QString& path);
QString GetTempDir();  // the system's temporary folder with a trailing "/"
// First folder "<folder>/<name>[n]/" that does not exist, made beside base (in the folder
// that holds base, not inside base), or in the user's documents folder when base is empty. The counter starts
// at 1 when numberFirst is true; counter 0 means no number.
QString GetFreeDirName(const QString& base, const QString& name, bool numberFirst);
bool DirExistsExt(const QString& path);
// True for "//" paths and paths on network file systems (NFS, SMB/CIFS, sshfs and the like);
// a path that does not exist yet is judged by its nearest existing parent.
bool IsNetworkPath(const QString& path);
bool IsNetworkDrive(const QString& path);  // false for an empty path, else IsNetworkPath
// Replaces the extension of the last path component (or appends one); an empty extension
// removes it. A missing leading "." is added.
void ChangeFileExtension(QString& name, QString extension);
// Replaces characters not allowed in file names (and "/" when withSeparator) by replacement;
// with maxLength > 0 the file name part is cut so name plus extension fit maxLength (the
// folder part is never cut).
QString MakeValidFileName(const QString& name, QChar replacement, int maxLength, bool withSeparator);
// Path of the existing file or folder dir/relativeName, each component matched without regard
// to case (an exact match wins); empty when there is none or when it would lie outside dir (an
// absolute name, "..", or a link that leads out).
QString FindFileCaseInsensitive(const QString& dir, const QString& relativeName);

// --- files
// The whole content of a file that is read in one piece (settings, language, holiday and
// profile files). Throws VarodanError when it cannot be opened, is no regular file (a folder,
// device, pipe or socket, which could block or never end) or holds more than maxBytes.
QByteArray ReadWholeFile(const QString& name, qint64 maxBytes);
void DeleteFileQuiet(const QString& name);  // errors are swallowed
// Deletes the folder with all its contents. Refuses an empty path and the root folder.
// Never follows symbolic links: a link to a folder is removed itself, its target is left
// alone, and so are the targets of links inside the folder.
// Returns false when refused, missing or not completely deleted.
bool DeleteDirectory(const QString& path);
// False when the file does not exist; true when it cannot be opened for reading and writing
// or another open file holds a lock on it (flock or fcntl record lock).
bool IsFileLocked(const QString& name);
// "a.b.c.d" of our own programs (Pellix, Tolvane); empty for every other or missing file.
QString GetFileVersionStr(const QString& name);

// --- system
QString GetComputerNameStr();  // the short host name; throws VarodanError when unavailable
QString GetWindowsVersionName();  // "Unbekannte Version": this is no Windows system
bool IsBeforeWin8();              // false here
void FixWin7Locale();             // nothing to fix here
// Unique within the process (a counter is part of it); usable as an SQL identifier.
QString GetUniqueIdStr();
// Asks every process of the current user whose executable file name equals exeName
// (compared in lower case) to end (SIGTERM). Other users' processes and this process are
// never touched. Returns the number of processes signalled.
int CloseProcessWindows(const QString& exeName);
void SetPoint(int x, int y, QPoint& point);
int MmToPixel(double mm, double pixelsPerInch);
