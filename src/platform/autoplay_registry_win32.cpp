#include "platform/autoplay_registry.h"

#include <windows.h>

#include <string_view>

#include <fmt/format.h>

#include "platform/wide_text_win32.h"

namespace camdrop::platform {

namespace {

// Everything lives under HKEY_CURRENT_USER: the handler, the events that name it, and the
// ProgID whose verb the shell runs with the card's root as %1 (no COM server needed).
constexpr std::wstring_view kAutoplay =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoplayHandlers";
constexpr const wchar_t* kEvents[] = {L"ShowPicturesOnArrival", L"PlayVideoFilesOnArrival",
                                      L"MixedContentOnArrival"};
constexpr int kIconId = 102;  // the program's icon resource

std::wstring HandlerKey() {
  return std::wstring(kAutoplay) + L"\\Handlers\\" + WidePath(kAutoPlayHandler);
}
std::wstring EventKey(const wchar_t* event) {
  return std::wstring(kAutoplay) + L"\\EventHandlers\\" + event;
}
std::wstring ProgIdKey() { return L"Software\\Classes\\" + WidePath(kAutoPlayProgId); }

std::string Failure(const char* what, const std::wstring& key, LSTATUS status) {
  return fmt::format("could not {} HKEY_CURRENT_USER\\{} (error {})", what, Utf8Text(key), status);
}

// Sets the string `name` (empty: the key's default value) of `key`, creating the key.
std::string SetString(const std::wstring& key, const wchar_t* name, const std::wstring& value,
                      DWORD type = REG_SZ) {
  HKEY handle = nullptr;
  LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                   nullptr, &handle, nullptr);
  if (status != ERROR_SUCCESS) return Failure("create", key, status);
  const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  status =
      RegSetValueExW(handle, name, 0, type, reinterpret_cast<const BYTE*>(value.c_str()), bytes);
  RegCloseKey(handle);
  return status == ERROR_SUCCESS ? std::string() : Failure("write", key, status);
}

// Removes `key` with everything below it; `removed` is set when it was there.
std::string DeleteTree(const std::wstring& key, bool& removed) {
  const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
  if (status == ERROR_FILE_NOT_FOUND) return {};
  if (status != ERROR_SUCCESS) return Failure("remove", key, status);
  removed = true;
  return {};
}

// Removes the value `name` of `key`, and the key once nothing else is in it: the events'
// keys under the user's own hive exist only for the handlers named there.
std::string DeleteValue(const std::wstring& key, const std::wstring& name, bool& removed) {
  HKEY handle = nullptr;
  LSTATUS status =
      RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_SET_VALUE | KEY_QUERY_VALUE, &handle);
  if (status == ERROR_FILE_NOT_FOUND) return {};
  if (status != ERROR_SUCCESS) return Failure("open", key, status);
  status = RegDeleteValueW(handle, name.c_str());
  if (status == ERROR_SUCCESS) removed = true;
  DWORD subkeys = 1, values = 1;
  const bool empty =
      RegQueryInfoKeyW(handle, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                       nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
      subkeys == 0 && values == 0;
  RegCloseKey(handle);
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
    return Failure("remove a value of", key, status);
  }
  if (removed && empty) RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
  return {};
}

std::string WriteAll(const std::wstring& program) {
  const std::wstring quoted = L"\"" + program + L"\"";
  const std::wstring progId = ProgIdKey();
  const std::wstring handler = HandlerKey();
  const std::wstring handlerName = WidePath(kAutoPlayHandler);
  const struct {
    std::wstring key;
    const wchar_t* name;
    std::wstring value;
    DWORD type;
  } writes[] = {
      {progId, nullptr, L"Camdrop camcorder card", REG_SZ},
      {progId + L"\\shell\\open\\command", nullptr, quoted + L" \"%1\"", REG_SZ},
      {handler, L"Action", L"Copy the recordings to a folder", REG_SZ},
      {handler, L"Provider", L"Camdrop", REG_SZ},
      {handler, L"DefaultIcon", program + L",-" + std::to_wstring(kIconId), REG_EXPAND_SZ},
      {handler, L"InvokeProgID", WidePath(kAutoPlayProgId), REG_SZ},
      {handler, L"InvokeVerb", L"open", REG_SZ},
      {EventKey(kEvents[0]), handlerName.c_str(), L"", REG_SZ},
      {EventKey(kEvents[1]), handlerName.c_str(), L"", REG_SZ},
      {EventKey(kEvents[2]), handlerName.c_str(), L"", REG_SZ},
  };
  for (const auto& write : writes) {
    if (std::string failure = SetString(write.key, write.name, write.value, write.type);
        !failure.empty()) {
      return failure;
    }
  }
  return {};
}

}  // namespace

std::string RegisterAutoPlay(const std::string& programPath) {
  std::string failure = WriteAll(WidePath(programPath));
  if (!failure.empty()) {
    // Half a handler is none: what was written goes again.
    bool removed = false;
    UnregisterAutoPlay(removed);
  }
  return failure;
}

std::string UnregisterAutoPlay(bool& removed) {
  removed = false;
  std::string failure;
  auto keep = [&](std::string step) {
    if (failure.empty()) failure = std::move(step);
  };
  const std::wstring handlerName = WidePath(kAutoPlayHandler);
  for (const wchar_t* event : kEvents) keep(DeleteValue(EventKey(event), handlerName, removed));
  keep(DeleteTree(HandlerKey(), removed));
  keep(DeleteTree(ProgIdKey(), removed));
  return failure;
}

}  // namespace camdrop::platform
