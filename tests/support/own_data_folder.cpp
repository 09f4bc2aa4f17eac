// Linked into every test program: the user's data folder (XDG_DATA_HOME, LOCALAPPDATA),
// where the offload record lives, is a temporary folder of the program's own from its
// start, so that no test reads or leaves a record in the home of the machine that runs it.
// Programs the tests start inherit it.
#include "platform/environment.h"
#include "support/temp_dir.h"

namespace camdrop::test {
namespace {

struct OwnDataFolder {
  TempDir folder;
  OwnDataFolder() {
    platform::SetEnv("XDG_DATA_HOME", folder.path().c_str());
    platform::SetEnv("LOCALAPPDATA", folder.path().c_str());
  }
};

const OwnDataFolder ownDataFolder;

}  // namespace
}  // namespace camdrop::test
