/*
 * Runs the shell's modal folder browser and steers it through a callback. The starting folder
 * travels as the request's lParam and comes back to the callback as its data once the browser is
 * initialized; each later selection change is checked there. The chosen item list is turned into a
 * path, copied out and freed before COM is released.
 */
#include "win32/folder_picker.h"

#include <commctrl.h>
#include <io.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstring>

namespace camdrop {

namespace {

constexpr std::size_t kEventDataSize = 520;
// Two less than the zero-filled buffer, so strncpy always leaves a terminator behind the text.
constexpr std::size_t kInitialFolderMax = 518;

void FreeIdList(LPITEMIDLIST list) {
  IMalloc* allocator = nullptr;
  if (SUCCEEDED(SHGetMalloc(&allocator)) && allocator != nullptr) {
    allocator->Free(list);
    allocator->Release();
  }
}

bool IsAcceptable(LPCITEMIDLIST item) {
  char path[kEventDataSize] = {};
  if (!SHGetPathFromIDListA(item, path)) return false;
  if (_access(path, 0) != 0) return false;
  SHFILEINFOA info{};
  // SHGFI_PIDL makes the first argument an item list instead of a path, hence the cast. If the
  // query itself fails, the item is still accepted.
  if (SHGetFileInfoA(reinterpret_cast<LPCSTR>(item), 0, &info, sizeof info,
                     SHGFI_PIDL | SHGFI_ATTRIBUTES) &&
      (info.dwAttributes & SFGAO_LINK) != 0) {
    return false;
  }
  return true;
}

void OnInitialized(HWND browser, const char* initialFolder) {
  SetWindowLongA(browser, GWL_STYLE, GetWindowLongA(browser, GWL_STYLE) & ~DS_CONTEXTHELP);
  SetWindowLongA(browser, GWL_EXSTYLE, GetWindowLongA(browser, GWL_EXSTYLE) & ~WS_EX_CONTEXTHELP);

  HWND tree = FindTreeView(browser);
  // An empty text names no folder to select, so the tree's root item is selected directly.
  if (tree != nullptr && initialFolder[0] == '\0') {
    const LPARAM root = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, root);
  } else {
    // TRUE says that lParam is a path, not an item list.
    SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(initialFolder));
  }
}

}  // namespace

// Windows puts the tree view inside a "SHBrowseForFolder ShellNameSpace Control" window,
// Wine straight in the dialog.
HWND FindTreeView(HWND browser) {
  HWND tree = nullptr;
  EnumChildWindows(
      browser,
      [](HWND child, LPARAM found) -> BOOL {
        char className[32] = {};
        GetClassNameA(child, className, sizeof className);
        if (std::strcmp(className, WC_TREEVIEWA) != 0) return TRUE;
        *reinterpret_cast<HWND*>(found) = child;
        // FALSE ends the enumeration at the first match; EnumChildWindows also visits nested
        // children.
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&tree));
  return tree;
}

int CALLBACK BrowseCallback(HWND browser, UINT message, LPARAM parameter, LPARAM data) {
  switch (message) {
    case BFFM_INITIALIZED: OnInitialized(browser, reinterpret_cast<const char*>(data)); break;
    case BFFM_SELCHANGED:
      if (!IsAcceptable(reinterpret_cast<LPCITEMIDLIST>(parameter))) {
        EnableWindow(GetDlgItem(browser, IDOK), FALSE);
      }
      break;
    default: break;
  }
  return 0;
}

int BrowseForFolder(HWND owner, const char* initialFolder, char* output, int outputLength) {
  if (output == nullptr || outputLength < MAX_PATH) return 0;
  // The new dialog style needs COM on the calling thread.
  const HRESULT com = CoInitialize(nullptr);

  char initial[kEventDataSize] = {};
  if (initialFolder != nullptr && initialFolder[0] != '\0') {
    std::strncpy(initial, initialFolder, kInitialFolderMax);
  }

  BROWSEINFOA request{};
  request.hwndOwner = owner;
  request.pidlRoot = nullptr;
  request.pszDisplayName = nullptr;
  request.lpszTitle = nullptr;
  request.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  request.lpfn = BrowseCallback;
  // The buffer is on this stack frame, which outlives the modal call that uses it.
  request.lParam = reinterpret_cast<LPARAM>(initial);

  int result = 0;
  if (LPITEMIDLIST chosen = SHBrowseForFolderA(&request)) {
    char path[kEventDataSize] = {};
    if (SHGetPathFromIDListA(chosen, path)) {
      std::memset(output, 0, static_cast<std::size_t>(outputLength));
      // The last byte stays zero from the memset: with a length of 260 at most 259 characters are
      // copied.
      std::strncpy(output, path, static_cast<std::size_t>(outputLength) - 1);
      result = 1;
    }
    FreeIdList(chosen);
  } else {
    output[0] = '\0';
  }

  if (SUCCEEDED(com)) CoUninitialize();
  return result;
}

}  // namespace camdrop
