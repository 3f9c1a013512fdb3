// Windows names to local paths: the one place where a name that a program
// gives a file becomes a path below the data root.  It stands below the
// record-file runtime, which sets its root (configure) and maps every name
// it opens through it.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace ips::files {

// The one place where a Windows name becomes a local path.
//   "\\SERVER\SHARE\A\B"  -> <root>/SERVER/SHARE/A/B
//   "D:\A\B"              -> <root>/D/A/B
//   "\A\B" or "A\B"       -> <root>/C/A/B  (no drive: drive C)
// "/" counts as "\", doubled separators count once, "." is dropped and ".."
// climbs one folder.  Each folder and the file name are matched against what
// exists case-insensitively; a piece that does not exist keeps its spelling.
// Trailing blanks and NULs are padding.  Returns false (and leaves *local
// alone) when the name is empty, holds a NUL before its end or another
// control character (a newline, a tab: Windows refuses them), names "." or
// ".." as its server or share, climbs with ".." above its drive or share, or
// has a piece longer than a file name may be.
bool map_windows_name(std::string_view windows_name, std::string* local);

// Why the Windows name may not be the name of a file, "" when it may: the
// one check of a name given to make, open, load, dump, remove or rename a
// file.  It refuses what map_windows_name refuses (a control character
// such as a newline or a tab among them: Windows takes none in a name), a
// name ending in "\\" and a name that leads to a folder of the disk.
std::string refused_file_name(std::string_view windows_name);
// The same for the name of a folder: what map_windows_name refuses.
std::string refused_folder_name(std::string_view windows_name);

// map_windows_name, and when the name was one remembered from before, what
// stat told of its file on the way (*have_found; false: nothing was told, the
// caller looks itself).  *have_found with found->st_mode 0: nothing is at the
// path (its folder has not changed since it was found without it).
bool map_windows_name_stat(std::string_view windows_name, std::string* local, struct stat* found,
                           bool* have_found);

// map_windows_name with the folders alone matched against what exists: the
// file name keeps its spelling, whatever is on disk under it.  For a name
// looked for first among the files of the root's store (whose names match
// in any case), where no file of the disk is asked for.
bool map_windows_name_folders(std::string_view windows_name, std::string* local);

// The folder the names are mapped under (the runtime's root, set by
// configure); the mapping forgets what it remembers of the folders.  An
// empty root maps no name.
void set_name_root(std::string_view root);

// Forgets what the name mapping remembers of the folders.
void clear_name_cache();

// How many folder listings the name mapping has read in this process (for
// tests and benchmarks).
uint64_t folder_listings_read();

}  // namespace ips::files
