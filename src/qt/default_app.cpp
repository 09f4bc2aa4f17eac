#include "qt/default_app.h"

#include <gio/gio.h>

#include <memory>

namespace camdrop::qt {

namespace {

struct GObjectFree {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectFree>;

}  // namespace

AppLaunchResult OpenWithDefaultApp(const std::string& path, const char* contentType) {
  AppLaunchResult result;
  // FALSE: an application that can only open URIs it fetches itself would do for a local
  // file too, so none is left out.
  const GObjectPtr<GAppInfo> app(g_app_info_get_default_for_type(contentType, FALSE));
  if (!app) {
    result.outcome = AppLaunch::NoApplication;
    return result;
  }
  if (const char* name = g_app_info_get_display_name(app.get())) result.application = name;
  const GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  GList files{};
  files.data = file.get();
  GError* error = nullptr;
  if (g_app_info_launch(app.get(), &files, nullptr, &error)) {
    result.outcome = AppLaunch::Started;
  } else {
    result.outcome = AppLaunch::Failed;
    if (error != nullptr && error->message != nullptr) result.reason = error->message;
  }
  if (error != nullptr) g_error_free(error);
  return result;
}

}  // namespace camdrop::qt
