// Files written into one folder all together or not at all.
#pragma once
#include "file_io.h"

#include <string>
#include <utility>
#include <vector>

namespace pack {

using named_file = std::pair<std::string, bytes>;  // a name in the folder (no slash) and its contents

// Makes the folder if it is missing, then writes every file into it: each
// goes to a temporary beside its name, and only once all of them are on
// disk do they take their names. A failure (status 1) leaves the folder as
// it was, and removes it if it was made here. A name already in the folder
// is replaced only if it is a regular file; a symbolic link there is never
// followed.
void write_files_together(const std::string& folder, const std::vector<named_file>& files);

}  // namespace pack
