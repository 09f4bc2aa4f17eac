/*
 * Attaches names to a table of dialog controls through the system's annotation service and
 * detaches them again. Both directions walk the same table inside one helper, which brackets the
 * work with COM start and stop, so nothing is kept between calls.
 */
#include "win32/accessible_names.h"

#include <oleacc.h>

#include "app/control_ids.h"

namespace camdrop {

namespace {

struct AccessibleName {
  int controlId;
  const wchar_t* name;
};

constexpr AccessibleName kAccessibleNames[] = {
    {IDC_DESTINATION, L"Destination Folder"},
    {IDC_FILE_LIST, L"Files on the card"},
    {IDC_PROGRESS, L"Copy progress"},
};

// Runs `use` with the system's annotation service, COM started for this thread meanwhile.
template <typename Use>
bool WithPropServices(Use use) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IAccPropServices* services = nullptr;
  bool done =
      SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_IAccPropServices, reinterpret_cast<void**>(&services)));
  if (done) {
    done = use(*services);
    services->Release();
  }
  // S_FALSE (COM already started on this thread) counts as success and needs its own
  // CoUninitialize; a failure such as RPC_E_CHANGED_MODE must not be balanced.
  if (SUCCEEDED(com)) CoUninitialize();
  return done;
}

}  // namespace

bool NameControlsForAccessibility(HWND dialog) {
  return WithPropServices([dialog](IAccPropServices& services) {
    bool all = true;
    for (const AccessibleName& named : kAccessibleNames) {
      // The call stands left of &&, so one control's failure is remembered but the remaining ones
      // still get their names.
      all = SUCCEEDED(services.SetHwndPropStr(GetDlgItem(dialog, named.controlId),
                                              static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                              PROPID_ACC_NAME, named.name)) &&
            all;
    }
    return all;
  });
}

void ClearAccessibleNames(HWND dialog) {
  WithPropServices([dialog](IAccPropServices& services) {
    MSAAPROPID name = PROPID_ACC_NAME;
    for (const AccessibleName& named : kAccessibleNames) {
      services.ClearHwndProps(GetDlgItem(dialog, named.controlId), static_cast<DWORD>(OBJID_CLIENT),
                              CHILDID_SELF, &name, 1);
    }
    return true;
  });
}

}  // namespace camdrop
