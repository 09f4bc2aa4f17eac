// Windows keeps a file's access in its folder's inherited permissions: under the user's
// profile, private already.
#include "platform/file_create.h"
#include "platform/files.h"
#include "platform/private_file.h"

namespace camdrop::platform {

bool CreatePrivateFolders(const std::string& path) { return CreateFolders(path); }

std::FILE* CreatePrivateFile(const std::string& path) { return CreateNewFile(path); }

}  // namespace camdrop::platform
