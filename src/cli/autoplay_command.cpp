// camdrop-cli autoplay --register | --unregister: whether Windows' AutoPlay offers
// Camdrop.exe when a card with pictures or videos goes in. A zip has no installer, so this
// is the user's own choice, made for their account only.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "platform/autoplay_registry.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace camdrop::cli {
namespace {

struct AutoPlayArguments {
  bool doRegister = false;
  bool doUnregister = false;
};

int Complain(const std::string& message) {
  std::fprintf(stderr, "camdrop-cli: %s.\n", message.c_str());
  return kNothingToDo;
}

int RunAutoPlay(const AutoPlayArguments& arguments) {
  if constexpr (!platform::kHasAutoPlay) return Complain(platform::RegisterAutoPlay({}));
  if (arguments.doRegister == arguments.doUnregister) {
    return Complain("autoplay takes one of --register and --unregister");
  }
  if (arguments.doUnregister) {
    bool removed = false;
    if (std::string failure = platform::UnregisterAutoPlay(removed); !failure.empty()) {
      return Complain("AutoPlay: " + failure);
    }
    if (removed) {
      std::fprintf(stderr, "camdrop-cli: AutoPlay no longer offers Camdrop for cards.\n");
    }
    return kAllDone;
  }
  // AutoPlay starts the window program, which lives beside this one in the zip.
  const std::string program =
      platform::JoinPath(platform::ParentFolder(platform::ProgramPath()), "Camdrop.exe");
  if (!platform::IsRegularFile(program)) {
    return Complain("there is no " + program + " to offer: keep camdrop-cli.exe beside it");
  }
  if (std::string failure = platform::RegisterAutoPlay(program); !failure.empty()) {
    return Complain("AutoPlay: " + failure);
  }
  std::fprintf(stderr,
               "camdrop-cli: AutoPlay now offers %s for cards with pictures or videos, for "
               "this user (camdrop-cli autoplay --unregister takes it back).\n",
               program.c_str());
  return kAllDone;
}

}  // namespace

void AddAutoPlayCommand(CLI::App& app) {
  auto arguments = std::make_shared<AutoPlayArguments>();
  CLI::App* command = app.add_subcommand(
      "autoplay", "Have AutoPlay offer Camdrop.exe when a card goes in, for this user");
  command->add_flag("--register", arguments->doRegister,
                    "Offer Camdrop.exe (beside camdrop-cli.exe) for cards");
  command->add_flag("--unregister", arguments->doUnregister,
                    "Take the offer back; nothing to do when it isn't there");
  // Linux has no AutoPlay: the command is not offered there, and says why when typed.
  if constexpr (!platform::kHasAutoPlay) command->group("");
  RunsAs(*command, [arguments] { return RunAutoPlay(*arguments); });
}

}  // namespace camdrop::cli
