// The real main window and scan window under the real message loop, driven by the
// messages a user's clicks produce.
#include <windows.h>
#include <commctrl.h>
#include <dbt.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/main_window.h"
#include "app/options.h"
#include "app/settings.h"
#include "common/app_flags.h"
#include "copy/copy_path.h"
#include "copy/destination_names.h"
#include "platform/environment.h"
#include "platform/paths.h"
#include "platform/wide_text_win32.h"
#include "sample_card.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "main_dialog_fixture.h"
#include "ui_driver.h"
#include "win32/main_dialog.h"
#include "win32/question_box.h"
#include "win32/message_box.h"
#include "win32/win32_window.h"

namespace camdrop {
namespace {

namespace fs = std::filesystem;
using test::BoxAnswerer;
using test::ListCell;

// Compared whole with the text of the note control, so a change of wording in the program has to
// be made here too.
constexpr const char* kAspectNote =
    "* 16:9 video files will be fixed to display the aspect ratio properly. Windows Media "
    "Player may still ignore it.";

// Adds to the fixture the two steps these tests share: running a copy job to its end, and reading
// a column of the list as it stands at that moment. Options and card files that a test needs are
// set up before Open, which scans the card and creates the window.
class MainWindowUi : public test::MainDialogFixture {
 protected:
  // Clicks Copy and runs the loop until the job has ended.
  void RunCopyJob() {
    // A real click would leave the focus on Copy; the test of the second job relies on the focus
    // coming back there.
    SetFocus(GetDlgItem(dialog_, IDC_COPY));
    test::Click(dialog_, IDC_COPY);
    // Both conditions are needed: the flag tells that the job is over, the enabled button that the
    // window has been put back in order. A box the job opens has to be answered meanwhile, so
    // callers create their BoxAnswerer first.
    ASSERT_TRUE(test::PumpUntil(
        dialog_, [&] { return flags_.copyInProgress == 0 && test::IsEnabled(dialog_, IDC_COPY); }));
  }

  std::vector<std::string> Column(int column) {
    std::vector<std::string> cells;
    for (int row = 0; row < test::ListRowCount(dialog_); ++row)
      cells.push_back(ListCell(dialog_, row, column));
    return cells;
  }
};

TEST_F(MainWindowUi, ListsTheCardBesideTheProgramWithTypesAndStatus) {
  Open();
  ASSERT_EQ(test::ListColumnCount(dialog_), 5);
  // Row i shows catalogue entry i; together they are the card's files with their types.
  std::map<std::string, std::string> shown, expected;
  ASSERT_EQ(test::ListRowCount(dialog_), static_cast<int>(catalogue_.entries.size()));
  for (int row = 0; row < test::ListRowCount(dialog_); ++row) {
    EXPECT_EQ(ListCell(dialog_, row, 0), catalogue_.entries[row].sourcePath);
    shown[ListCell(dialog_, row, 0)] = ListCell(dialog_, row, 1);
    EXPECT_EQ(ListCell(dialog_, row, 2), "On Camera");
    EXPECT_NE(ListCell(dialog_, row, 3), "") << "its date";
    EXPECT_NE(ListCell(dialog_, row, 4), "") << "its size";
  }
  for (const auto& file : card_->files()) expected[file.path] = file.type;
  EXPECT_EQ(shown, expected);
  const auto listStyle =
      SendDlgItemMessageA(dialog_, IDC_FILE_LIST, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
  EXPECT_TRUE(listStyle & LVS_EX_LABELTIP) << "a path cut off shows whole in its tooltip";
  EXPECT_EQ(test::ControlText(dialog_, IDC_NOTE), card_->hasWidescreen() ? kAspectNote : "");
  EXPECT_EQ(test::ControlText(dialog_, IDC_DESTINATION),
            platform::JoinPath(profile_.path(), "Desktop"));
  char caption[64] = {};
  GetWindowTextA(dialog_, caption, sizeof caption);
  EXPECT_STREQ(caption, "Camdrop 1.5");
}

// The widths are given for the template font at 96 DPI (6 pixels a character); shown, they
// scale with the dialog's base units (its DPI and font), keep their shares of the list and
// fit the texts the columns show.
TEST_F(MainWindowUi, ListColumnsScaleWithTheWindowAndFitTheirTexts) {
  // The list of the original layout; the pictures' rows are RowPicturesUi's.
  options_.thumbnails = 0;
  Open();
  struct Column {
    int width;
    std::vector<const char*> texts;  // the widest ones the column shows
  };
  const Column columns[] = {
      {175, {"Filename"}},
      {75, {"File Type", "Video (16:9*)", "Video (4:3)"}},
      {110, {"Status", "Fixing Aspect Ratio", "Demultiplexing"}},
      {130, {"Date", "2006-09-01 12:00:00"}},
      {70, {"Size", "1023 bytes", "1023.9 MB"}},
  };
  HWND list = GetDlgItem(dialog_, IDC_FILE_LIST);
  RECT client{};
  GetClientRect(list, &client);
  RECT unit{0, 0, 4, 8};
  ASSERT_TRUE(MapDialogRect(dialog_, &unit));
  const int average = unit.right;
  int total = 0;
  for (int column = 0; column < 5; ++column) {
    const int width = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0));
    EXPECT_EQ(width, MulDiv(columns[column].width, average, 6)) << column;
    for (const char* text : columns[column].texts) {
      // The list view leaves 6 pixels of margin on either side of a cell's text.
      const int needed = static_cast<int>(SendMessageA(list, LVM_GETSTRINGWIDTHA, 0,
                                                       reinterpret_cast<LPARAM>(text))) +
                         12;
      EXPECT_LE(needed, width) << text;
    }
    total += width;
  }
  EXPECT_LE(total, client.right);
  EXPECT_GE(total, client.right * 95 / 100) << "no wide blank beside the columns";
  std::printf("list at %u DPI, %d pixels a character: columns of %d pixels in %ld\n",
              GetDpiForWindow(dialog_), average, total, client.right);
}

// No two controls share a pixel, and each check box sits inside its group box below the
// title, with room for its box and its whole text: at 96 DPI and (the _144dpi run) at 144.
TEST_F(MainWindowUi, ControlsDoNotOverlapAndTheOptionsFitTheirGroups) {
  Open();
  struct Child {
    HWND window;
    RECT place;
    bool group;
    bool check;
  };
  std::vector<Child> children;
  for (HWND child = GetWindow(dialog_, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    char kind[64] = {};
    GetClassNameA(child, kind, sizeof kind);
    Child found{child, {}, false, false};
    GetWindowRect(child, &found.place);
    if (lstrcmpiA(kind, "Button") == 0) {
      const LONG style = GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK;
      found.group = style == BS_GROUPBOX;
      found.check = style == BS_AUTOCHECKBOX;
    }
    // The tooltips and other top-level helpers are not children of the dialog.
    if ((GetWindowLongA(child, GWL_STYLE) & WS_CHILD) != 0) children.push_back(found);
  }
  auto name = [](HWND window) {
    char text[128] = {};
    GetWindowTextA(window, text, sizeof text);
    return std::to_string(GetDlgCtrlID(window)) + " " + text;
  };
  for (std::size_t a = 0; a < children.size(); ++a) {
    for (std::size_t b = a + 1; b < children.size(); ++b) {
      if (children[a].group || children[b].group) continue;
      RECT both{};
      EXPECT_FALSE(IntersectRect(&both, &children[a].place, &children[b].place))
          << name(children[a].window) << " and " << name(children[b].window);
    }
  }
  HDC dc = GetDC(dialog_);
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(dialog_, WM_GETFONT, 0, 0)));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  int inGroups = 0;
  for (const Child& group : children) {
    if (!group.group) continue;
    for (const Child& check : children) {
      RECT both{};
      if (!check.check || !IntersectRect(&both, &group.place, &check.place)) continue;
      ++inGroups;
      const std::string what = name(group.window) + ": " + name(check.window);
      EXPECT_TRUE(EqualRect(&both, &check.place)) << what << " leaves its group";
      EXPECT_GE(check.place.top, group.place.top + metrics.tmHeight) << what << " under the title";
      char text[128] = {};
      GetWindowTextA(check.window, text, sizeof text);
      // The mnemonic's '&' is not drawn.
      std::string shown;
      for (const char* c = text; *c != 0; ++c) {
        if (*c != '&') shown += *c;
      }
      SIZE size{};
      GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
      const int box = GetSystemMetricsForDpi(SM_CXMENUCHECK, GetDpiForWindow(dialog_));
      EXPECT_LE(size.cx + box, check.place.right - check.place.left) << what << " cut";
    }
  }
  EXPECT_EQ(inGroups, 7) << "the option check boxes, each in its group";
  SelectObject(dc, old);
  ReleaseDC(dialog_, dc);
}

// "Destination Folder:" takes one line in the dialog's own font, whatever the DPI and the
// font that stands in for the template's: it neither wraps onto a line that is cut off nor
// loses its end, and the edit box begins right of it and still ends where the template puts
// it.
TEST_F(MainWindowUi, TheDestinationLabelFitsItsTextOnOneLine) {
  Open();
  HWND edit = GetDlgItem(dialog_, IDC_DESTINATION);
  HWND label = GetWindow(edit, GW_HWNDPREV);
  ASSERT_NE(label, nullptr);
  wchar_t text[128] = {};
  GetWindowTextW(label, text, 128);
  std::wstring shown;
  for (const wchar_t* c = text; *c != 0; ++c) {
    if (*c != L'&') shown += *c;
  }
  ASSERT_EQ(shown, L"Destination Folder:");

  RECT client{};
  GetClientRect(label, &client);
  HDC dc = GetDC(label);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
  RECT line = client;  // the text on one line
  DrawTextW(dc, text, -1, &line, DT_CALCRECT | DT_SINGLELINE);
  RECT laidOut = client;  // as the label lays it out in its width
  DrawTextW(dc, text, -1, &laidOut, DT_CALCRECT | DT_WORDBREAK);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  EXPECT_LE(line.right - line.left, client.right) << "the end is cut off";
  EXPECT_EQ(laidOut.bottom - laidOut.top, line.bottom - line.top) << "it wraps";
  EXPECT_LE(line.bottom - line.top, client.bottom) << "its line is cut";

  auto inDialog = [&](HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  };
  const RECT labelRect = inDialog(label);
  const RECT editRect = inDialog(edit);
  RECT templateEdit{70, 11, 70 + 259, 11 + 12};
  ASSERT_TRUE(MapDialogRect(dialog_, &templateEdit));
  EXPECT_LE(labelRect.right, editRect.left);
  EXPECT_EQ(editRect.right, templateEdit.right);
  EXPECT_LE(editRect.left, templateEdit.left + (templateEdit.right - templateEdit.left) / 2);
  std::printf("label at %u DPI: text of %ld pixels in %ld; edit box from %ld (template %ld)\n",
              GetDpiForWindow(dialog_), line.right - line.left, client.right, editRect.left,
              templateEdit.left);
}

// The layout read top to bottom, left to right: the destination, the list, the option
// groups, the buttons down the right; Copy has the focus at first.
TEST_F(MainWindowUi, TabGoesThroughTheControlsInTemplateOrder) {
  options_.demux = 1;  // 1015 enabled, so that it takes its turn
  Open();
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, IDC_COPY));
  const int order[] = {IDC_COPY,
                       IDC_DESTINATION,
                       IDC_BROWSE,
                       IDC_FILE_LIST,
                       IDC_RENAME_VIDEO,
                       IDC_CHANGE_EXTENSION,
                       IDC_DEMUX,
                       IDC_KEEP_ORIGINAL,
                       IDC_RENAME_IMAGE,
                       IDC_PRESERVE_TIME,
                       IDC_SUBFOLDER_PER_DAY,
                       IDC_RESCAN,
                       IDC_ABOUT,
                       IDC_CANCEL};
  HWND control = GetDlgItem(dialog_, IDC_COPY);
  for (std::size_t i = 1; i <= std::size(order); ++i) {
    control = GetNextDlgTabItem(dialog_, control, FALSE);
    EXPECT_EQ(GetDlgCtrlID(control), order[i % std::size(order)]);
  }
}

// Creates the dialog without Open, and with a procedure that handles nothing, so the text seen is
// the template's own and not one written by the program.
TEST_F(MainWindowUi, NoteControlStartsEmpty) {
  // The template as shipped, before anything is filled in.
  HWND bare = CreateDialogParamA(
      GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_MAIN), nullptr,
      [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(test::ControlText(bare, IDC_NOTE), "");
  DestroyWindow(bare);
}

// The system tells every top-level window of a volume that comes or goes.
TEST_F(MainWindowUi, AVolumeThatComesOrGoesRescans) {
  Open();
  struct Case {
    WPARAM event;
    DWORD deviceType;
    DWORD flags;
    bool rescans;
    const char* note;
  };
  const Case cases[] = {
      {DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME, 0, true, "a card inserted"},
      {DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_VOLUME, 0, true, "a card removed"},
      {DBT_DEVICEARRIVAL, DBT_DEVTYP_PORT, 0, false, "a serial port"},
      {DBT_DEVICEQUERYREMOVE, DBT_DEVTYP_VOLUME, 0, false, "only asked about"},
      {DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME, DBTF_NET, false, "a network drive"},
  };
  // Numbers the added videos MOV010.MOD, MOV011.MOD and so on, so that each case puts a new file
  // on the card and a rescan shows as exactly one more row.
  int video = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    const int before = test::ListRowCount(dialog_);
    card_->AddVideo("PRG002", "MOV0" + std::to_string(video++) + ".MOD");
    DEV_BROADCAST_VOLUME volume{};
    volume.dbcv_size = sizeof volume;
    volume.dbcv_devicetype = c.deviceType;
    // Bit 0 stands for drive A, so E is bit 4 and the mask is 16.
    volume.dbcv_unitmask = 1u << ('E' - 'A');
    volume.dbcv_flags = static_cast<WORD>(c.flags);
    // Sent straight to the window in place of a real device change. The handler has returned by
    // the next line, but the rescan may follow later, hence the wait below.
    SendMessageA(dialog_, WM_DEVICECHANGE, c.event, reinterpret_cast<LPARAM>(&volume));
    if (c.rescans) {
      EXPECT_TRUE(
          test::PumpUntil(dialog_, [&] { return test::ListRowCount(dialog_) == before + 1; }));
    } else {
      // The condition never holds, so this serves messages for the full 300 ms and gives an
      // unwanted rescan the time to show itself.
      test::PumpUntil(
          dialog_, [] { return false; }, std::chrono::milliseconds(300));
      EXPECT_EQ(test::ListRowCount(dialog_), before);
      // Brings in the file this case added; otherwise the next rescan would add two rows and its
      // count would not match.
      test::Click(dialog_, IDC_RESCAN);  // the next case starts from the card as it is
    }
    for (const std::string& status : Column(2)) EXPECT_EQ(status, "On Camera");
  }
}

TEST_F(MainWindowUi, OptionControlsFollowTheSettingsFile) {
  profile_.Write(
      "Camdrop.ini",
      "Destination " + destination_.path() +
          "\r\nChangeFileExtension 1\r\nDemux 0\r\nDemuxKeepOriginal 1\r\nPreserveTime 0\r\n"
          "RenameVideoUsingTime 1\r\nRenameImageUsingTime 0\r\n");
  LoadSettings(options_);
  Open();
  EXPECT_EQ(test::ControlText(dialog_, IDC_DESTINATION), destination_.path());
  EXPECT_TRUE(test::IsChecked(dialog_, IDC_CHANGE_EXTENSION));
  EXPECT_FALSE(test::IsChecked(dialog_, IDC_DEMUX));
  EXPECT_TRUE(test::IsChecked(dialog_, IDC_KEEP_ORIGINAL));
  EXPECT_FALSE(test::IsChecked(dialog_, IDC_PRESERVE_TIME));
  EXPECT_TRUE(test::IsChecked(dialog_, IDC_RENAME_VIDEO));
  EXPECT_FALSE(test::IsChecked(dialog_, IDC_RENAME_IMAGE));

  // 1015 follows 1014, and the clicks reach the program's options.
  EXPECT_FALSE(test::IsEnabled(dialog_, IDC_KEEP_ORIGINAL));
  test::Click(dialog_, IDC_DEMUX);
  EXPECT_TRUE(test::IsEnabled(dialog_, IDC_KEEP_ORIGINAL));
  EXPECT_EQ(options_.demux, 1);
  test::Click(dialog_, IDC_DEMUX);
  EXPECT_FALSE(test::IsEnabled(dialog_, IDC_KEEP_ORIGINAL));
  EXPECT_EQ(options_.demux, 0);
  test::Click(dialog_, IDC_PRESERVE_TIME);
  EXPECT_EQ(options_.preserveTime, 1);
}

TEST_F(MainWindowUi, EscapeClosesNothingAndCloseWithoutJobQuits) {
  Open();
  SetFocus(GetDlgItem(dialog_, IDC_COPY));
  // Posted to the focused control, not sent, so that the key passes through the message loop,
  // where a dialog's handling of Escape takes place.
  PostMessageA(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageA(GetFocus(), WM_KEYUP, VK_ESCAPE, 0);
  test::PumpUntil(
      dialog_, [] { return false; }, std::chrono::milliseconds(300));
  EXPECT_FALSE(test::TakeQuitMessage());
  EXPECT_TRUE(IsWindowVisible(dialog_));

  // The Cancel button and the close box: no question, the quit message.
  test::Click(dialog_, IDC_CANCEL);
  EXPECT_TRUE(test::TakeQuitMessage());
  SendMessageA(dialog_, WM_CLOSE, 0, 0);
  EXPECT_TRUE(test::TakeQuitMessage());
  // Closing only asks the program to quit; the window itself lives until the fixture's Close
  // destroys it.
  EXPECT_TRUE(IsWindow(dialog_));
}

TEST_F(MainWindowUi, RescanRefillsTheListWithoutAddingColumns) {
  Open();
  const int before = test::ListRowCount(dialog_);
  card_->AddVideo("PRG002", "MOV009.MOD");
  test::Click(dialog_, IDC_RESCAN);
  EXPECT_EQ(test::ListColumnCount(dialog_), 5);
  ASSERT_EQ(test::ListRowCount(dialog_), before + 1);
  for (const std::string& status : Column(2)) EXPECT_EQ(status, "On Camera");
  EXPECT_EQ(flags_.scanDone, 0);
}

// Every button and option has a mnemonic of its own, and the destination's label has one
// that leads to the edit box.
TEST_F(MainWindowUi, EveryButtonAndOptionHasAMnemonicOfItsOwn) {
  Open();
  std::map<char, std::string> seen;
  for (HWND child = GetWindow(dialog_, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    char className[32] = {};
    GetClassNameA(child, className, sizeof className);
    const auto type = GetWindowLongPtrA(child, GWL_STYLE) & BS_TYPEMASK;
    const bool isButton = lstrcmpiA(className, "Button") == 0 && type != BS_GROUPBOX;
    const int id = GetDlgCtrlID(child);
    const bool isLabel = lstrcmpiA(className, "Static") == 0 && id != IDC_NOTE &&
                         (GetWindowLongPtrA(child, GWL_STYLE) & SS_TYPEMASK) == SS_LEFT;
    if (!isButton && !isLabel) continue;
    char text[128] = {};
    GetWindowTextA(child, text, sizeof text);
    const char* amp = std::strchr(text, '&');
    ASSERT_TRUE(amp != nullptr && amp[1] != '\0') << text;
    const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(amp[1])));
    EXPECT_TRUE(seen.emplace(key, text).second) << text << " shares its key with " << seen[key];
  }
  EXPECT_GE(seen.size(), 12u) << "five buttons, six options and the label";
  for (const char* kept : {"&Copy", "&About", "&Rescan"}) {
    EXPECT_EQ(seen[static_cast<char>(std::tolower(kept[1]))], kept);
  }
}

// The window at its template size and larger, with and without the list's pictures: the
// list takes the growth, what lies below it keeps to the bottom edge, the buttons to the
// right edge; the template's size is the smallest.
TEST_F(MainWindowUi, TheLayoutFollowsTheWindowSize) {
  struct Case {
    int thumbnails;
    int extraWidth, extraHeight;  // pixels beyond the template's client size
  };
  const Case cases[] = {{0, 0, 0}, {0, 240, 180}, {1, 0, 0}, {1, 240, 180}};
  for (const Case& c : cases) {
    options_ = Options{};
    options_.thumbnails = c.thumbnails;
    Open();
    auto place = [&](int id) {
      RECT rect{};
      GetWindowRect(GetDlgItem(dialog_, id), &rect);
      MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&rect), 2);
      return rect;
    };
    const int ids[] = {IDC_DESTINATION,   IDC_BROWSE, IDC_FILE_LIST, IDC_NOTE, IDC_RENAME_VIDEO,
                       IDC_PRESERVE_TIME, IDC_RESCAN, IDC_PROGRESS,  IDC_COPY};
    std::map<int, RECT> before;
    for (int id : ids) before[id] = place(id);
    HWND list = GetDlgItem(dialog_, IDC_FILE_LIST);
    const int nameColumn = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0));
    RECT window{};
    GetWindowRect(dialog_, &window);
    const int dx = c.extraWidth, dy = c.extraHeight;
    SetWindowPos(dialog_, nullptr, 0, 0, window.right - window.left + dx,
                 window.bottom - window.top + dy, SWP_NOMOVE | SWP_NOZORDER);
    struct Moves {
      int id;
      int left, top, right, bottom;  // multiples of dx (left, right) and dy (top, bottom)
    };
    const Moves moves[] = {
        {IDC_DESTINATION, 0, 0, 1, 0},  {IDC_BROWSE, 1, 0, 1, 0},
        {IDC_FILE_LIST, 0, 0, 1, 1},    {IDC_NOTE, 0, 1, 1, 1},
        {IDC_RENAME_VIDEO, 0, 1, 0, 1}, {IDC_PRESERVE_TIME, 0, 1, 0, 1},
        {IDC_RESCAN, 1, 1, 1, 1},       {IDC_PROGRESS, 0, 1, 1, 1},
        {IDC_COPY, 1, 1, 1, 1},
    };
    for (const Moves& m : moves) {
      const RECT was = before[m.id];
      const RECT now = place(m.id);
      const std::string note = "pictures " + std::to_string(c.thumbnails) + ", +" +
                               std::to_string(dx) + ": control " + std::to_string(m.id);
      EXPECT_EQ(now.left, was.left + m.left * dx) << note;
      EXPECT_EQ(now.top, was.top + m.top * dy) << note;
      EXPECT_EQ(now.right, was.right + m.right * dx) << note;
      EXPECT_EQ(now.bottom, was.bottom + m.bottom * dy) << note;
    }
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), nameColumn + dx)
        << "the name column takes the growth";
    // Smaller than the template is not to be had.
    MINMAXINFO limits{};
    SendMessageA(dialog_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, window.right - window.left);
    EXPECT_EQ(limits.ptMinTrackSize.y, window.bottom - window.top);
    EXPECT_TRUE(GetWindowLongPtrA(dialog_, GWL_STYLE) & WS_THICKFRAME);
    EXPECT_TRUE(GetWindowLongPtrA(dialog_, GWL_STYLE) & WS_MAXIMIZEBOX);
    Close();
  }
}

// The size a user gave the window is kept and comes back; one never resized writes nothing.
TEST_F(MainWindowUi, TheSizeIsKeptOnlyWhenItDiffers) {
  Open();
  SendMessageA(dialog_, WM_CLOSE, 0, 0);
  EXPECT_EQ(options_.windowWidth, 0);
  EXPECT_EQ(options_.windowHeight, 0);
  RECT window{};
  GetWindowRect(dialog_, &window);
  const int grownWidth = window.right - window.left + 150;
  const int grownHeight = window.bottom - window.top + 100;
  SetWindowPos(dialog_, nullptr, 0, 0, grownWidth, grownHeight, SWP_NOMOVE | SWP_NOZORDER);
  SendMessageA(dialog_, WM_CLOSE, 0, 0);
  EXPECT_GT(options_.windowWidth, MAIN_DIALOG_WIDTH);
  EXPECT_GT(options_.windowHeight, MAIN_DIALOG_HEIGHT);
  Close();
  test::TakeQuitMessage();

  Open();
  GetWindowRect(dialog_, &window);
  EXPECT_NEAR(window.right - window.left, grownWidth, 4);
  EXPECT_NEAR(window.bottom - window.top, grownHeight, 8);
}

// Escape answers the exit question No and closes a note.
TEST_F(MainWindowUi, EscapeClosesEveryBox) {
  Open();
  {
    BoxAnswerer question("Confirm Exit", BoxAnswerer::kEscape);
    EXPECT_FALSE(window_->AskYesNo("Confirm Exit", "Would you still like to exit?"));
    EXPECT_TRUE(question.answered());
  }
  BoxAnswerer about("About Camdrop", BoxAnswerer::kEscape);
  test::Click(dialog_, IDC_ABOUT);
  EXPECT_TRUE(about.answered());
}

TEST_F(MainWindowUi, AboutBoxShowsTheVersion) {
  Open();
  // Must exist before the click: the box is modal, so the click returns only after something has
  // closed it. That is also why the answer can be checked without pumping messages.
  BoxAnswerer about("About Camdrop", IDOK);
  test::Click(dialog_, IDC_ABOUT);
  ASSERT_TRUE(about.answered());
  // rfind with position 0 looks only at the start of the text, so this checks a prefix.
  EXPECT_EQ(about.text().rfind("Camdrop 1.5", 0), 0u) << about.text();
}

TEST_F(MainWindowUi, CopyJobThenOverwriteQuestionOnTheSecondJob) {
  options_.destination = destination_.path();
  Open();
  {
    BoxAnswerer success("Success", IDOK);
    RunCopyJob();
    ASSERT_TRUE(test::PumpUntil(dialog_, [&] { return success.answered(); }));
    EXPECT_NE(success.text().find("copied successfully"), std::string::npos);
  }
  // Copy had the focus when the job disabled it; it has it again, so Enter copies again.
  EXPECT_TRUE(
      test::PumpUntil(dialog_, [&] { return GetFocus() == GetDlgItem(dialog_, IDC_COPY); }));
  EXPECT_TRUE(test::IsEnabled(dialog_, IDC_RESCAN));
  for (const std::string& status : Column(2)) EXPECT_EQ(status, "Done");
  // Each copy holds its source; a widescreen video's copy has its aspect code repaired.
  for (const FileEntry& entry : catalogue_.entries) {
    const std::string copy = test::ReadFile(platform::JoinPath(entry.destFolder, entry.destName));
    const std::string source = test::ReadFile(entry.sourcePath);
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(copy.size(), source.size()) << entry.destName;
    EXPECT_EQ(copy == source, !entry.needsAspectFix) << entry.destName;
  }
  EXPECT_FALSE(test::IsEnabled(dialog_, IDC_KEEP_ORIGINAL));  // Demux is off

  // The copies exist now: one question; No copies nothing and shows no success.
  card_->Rewrite(0, "changed");
  BoxAnswerer overwrite("Confirm Overwrite", IDNO);
  BoxAnswerer success("Success", IDOK);
  RunCopyJob();
  ASSERT_TRUE(test::PumpUntil(dialog_, [&] { return overwrite.answered(); }));
  test::PumpUntil(
      dialog_, [] { return false; }, std::chrono::milliseconds(300));
  EXPECT_FALSE(success.answered());
  const FileEntry& first = catalogue_.entries.at(0);
  EXPECT_NE(test::ReadFile(platform::JoinPath(first.destFolder, first.destName)), "changed");
}

// A second card of the same names: the question is a task dialog whose third button, Keep
// Both, copies every recording beside the first card's files, which stay as they were.
TEST_F(MainWindowUi, KeepBothCopiesBesideFilesOfTheSameNames) {
  options_.destination = destination_.path();
  Open();
  FileCatalogue firstCard = catalogue_;
  NameCopies(firstCard, CopyOptionsOf(options_));
  std::vector<std::string> firstNames;
  for (const FileEntry& entry : firstCard.entries) {
    destination_.Write(entry.destName, "first card " + entry.destName);
    firstNames.push_back(entry.destName);
  }
  BoxAnswerer keepBoth("Confirm Overwrite", kFirstOwnButton + 2);
  BoxAnswerer success("Success", IDOK);
  RunCopyJob();
  ASSERT_TRUE(test::PumpUntil(dialog_, [&] { return keepBoth.answered(); }));
  ASSERT_TRUE(test::PumpUntil(dialog_, [&] { return success.answered(); }));
  for (const std::string& status : Column(2)) EXPECT_EQ(status, "Done");
  ASSERT_EQ(catalogue_.entries.size(), firstNames.size());
  for (std::size_t i = 0; i < firstNames.size(); ++i) {
    EXPECT_EQ(test::ReadFile(platform::JoinPath(destination_.path(), firstNames[i])),
              "first card " + firstNames[i]);
    const FileEntry& entry = catalogue_.entries[i];
    EXPECT_NE(entry.destName, firstNames[i]);
    EXPECT_EQ(test::ReadFile(CopyPath(entry)).size(), test::ReadFile(entry.sourcePath).size())
        << entry.destName;
  }
  std::size_t files = 0;
  for (const auto& file : fs::directory_iterator(fs::u8path(destination_.path()))) {
    files += file.is_regular_file() ? 1 : 0;
  }
  EXPECT_EQ(files, 2 * firstNames.size());
}

// The shell's "open" of folders runs the test's recorder (tests/win32/open_recorder.cpp),
// which notes the folder it is given in `log`; Wine's own handler for folders (a DDE one)
// is kept aside meanwhile and put back.
class FolderHandler {
 public:
  explicit FolderHandler(const std::string& log) {
    SetEnvironmentVariableW(L"CAMDROP_OPENED_LOG", platform::WidePath(log).c_str());
    HKEY dde = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDde, 0, KEY_READ, &dde) == ERROR_SUCCESS) {
      HKEY saved = nullptr;
      if (RegCreateKeyExW(HKEY_CURRENT_USER, kSaved, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &saved,
                          nullptr) == ERROR_SUCCESS) {
        savedDde_ = RegCopyTreeW(dde, nullptr, saved) == ERROR_SUCCESS;
        RegCloseKey(saved);
      }
      RegCloseKey(dde);
      if (savedDde_) RegDeleteTreeW(HKEY_LOCAL_MACHINE, kDde);
    }
    const std::string recorder = platform::JoinPath(test::ProgramFolder(), "open_recorder.exe");
    const std::wstring command = L"\"" + platform::WidePath(recorder) + L"\" \"%1\"";
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      HKEY key = nullptr;
      if (RegCreateKeyExW(root, kCommand, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
          ERROR_SUCCESS) {
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
      }
    }
  }
  ~FolderHandler() {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) RegDeleteTreeW(root, kCommand);
    if (savedDde_) {
      HKEY saved = nullptr, dde = nullptr;
      if (RegOpenKeyExW(HKEY_CURRENT_USER, kSaved, 0, KEY_READ, &saved) == ERROR_SUCCESS &&
          RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDde, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &dde,
                          nullptr) == ERROR_SUCCESS) {
        RegCopyTreeW(saved, nullptr, dde);
      }
      if (dde != nullptr) RegCloseKey(dde);
      if (saved != nullptr) RegCloseKey(saved);
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, kSaved);
    SetEnvironmentVariableW(L"CAMDROP_OPENED_LOG", nullptr);
  }
  FolderHandler(const FolderHandler&) = delete;
  FolderHandler& operator=(const FolderHandler&) = delete;

 private:
  static constexpr const wchar_t* kCommand = L"Software\\Classes\\Folder\\shell\\open\\command";
  static constexpr const wchar_t* kDde = L"Software\\Classes\\Folder\\shell\\open\\ddeexec";
  static constexpr const wchar_t* kSaved = L"Software\\CamdropTestSavedFolderDde";
  bool savedDde_ = false;
};

// The "Success" box offers "Open Folder" beside OK, and that button opens the destination
// through the shell (Explorer, unless another program is set for folders).
TEST_F(MainWindowUi, TheSuccessBoxOpensTheDestinationWithOpenFolder) {
  test::TempDir logs;
  const std::string log = logs.Path("opened.txt");
  FolderHandler handler(log);
  options_.destination = destination_.path();
  Open();
  BoxAnswerer success("Success", kOpenFolderButton);
  RunCopyJob();
  ASSERT_TRUE(test::PumpUntil(dialog_, [&] { return success.answered(); }));
  EXPECT_NE(success.text().find("copied successfully"), std::string::npos) << success.text();
  EXPECT_NE(success.buttons().find("OK\n"), std::string::npos) << success.buttons();
  EXPECT_NE(success.buttons().find("Open &Folder\n"), std::string::npos) << success.buttons();
  std::string opened;
  EXPECT_TRUE(test::PumpUntil(
      dialog_, [&] { return !(opened = test::ReadFile(log)).empty(); }, std::chrono::seconds(30)));
  EXPECT_EQ(opened, destination_.path() + "\n");
}

TEST_F(MainWindowUi, AMissingDestinationIsToldBeforeAnythingIsCopied) {
  options_.destination = destination_.Path("missing-folder");
  Open();
  BoxAnswerer missing("Destination Folder", IDOK);
  RunCopyJob();
  ASSERT_TRUE(test::PumpUntil(dialog_, [&] { return missing.answered(); }));
  EXPECT_NE(missing.text().find("does not exist"), std::string::npos) << missing.text();
  for (const std::string& status : Column(2)) EXPECT_EQ(status, "On Camera");
  EXPECT_FALSE(fs::exists(options_.destination)) << "the folder was created";
}

// The card beside the program is no destination: a folder on it is refused in a box before
// anything is written there.
TEST_F(MainWindowUi, ADestinationOnTheCardIsRefused) {
  const std::string videos =
      platform::JoinPath(platform::JoinPath(test::ProgramFolder(), "SD_VIDEO"), "PRG001");
  auto names = [&] {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(fs::u8path(videos))) {
      found.push_back(entry.path().filename().string());
    }
    return found;
  };
  const std::vector<std::string> before = names();
  options_.destination = videos;
  Open();
  BoxAnswerer onCard("Destination Folder", IDOK);
  RunCopyJob();
  ASSERT_TRUE(test::PumpUntil(dialog_, [&] { return onCard.answered(); }));
  EXPECT_EQ(onCard.text().find("The destination folder is on the camcorder's card."), 0u)
      << onCard.text();
  EXPECT_NE(onCard.text().find("Choose a folder on your computer."), std::string::npos);
  for (const std::string& status : Column(2)) EXPECT_EQ(status, "On Camera");
  EXPECT_EQ(names(), before);
}

TEST_F(MainWindowUi, ClosingDuringAJobAsksAndNoGoesOn) {
  card_->AddLargeVideo();
  options_.destination = destination_.path();
  Open();
  BoxAnswerer confirm("Confirm Exit", IDNO);
  BoxAnswerer success("Success", IDOK);
  test::Click(dialog_, IDC_COPY);
  SendMessageA(dialog_, WM_CLOSE, 0, 0);  // the job runs: copyInProgress is set by Copy
  EXPECT_TRUE(confirm.answered());
  EXPECT_EQ(flags_.cancelRequested, 0);
  ASSERT_TRUE(test::PumpUntil(
      dialog_, [&] { return success.answered(); }, std::chrono::seconds(60)));
  EXPECT_FALSE(test::TakeQuitMessage());
  for (const std::string& status : Column(2)) EXPECT_EQ(status, "Done");
}

TEST_F(MainWindowUi, ClosingDuringAJobWithYesCancelsWaitsAndQuits) {
  card_->AddLargeVideo();
  options_.destination = destination_.path();
  Open();
  BoxAnswerer confirm("Confirm Exit", IDYES);
  BoxAnswerer success("Success", IDOK);
  test::Click(dialog_, IDC_COPY);
  test::Click(dialog_, IDC_CANCEL);  // returns only once the job has stopped
  EXPECT_TRUE(confirm.answered());
  EXPECT_EQ(flags_.cancelRequested, 1);
  EXPECT_EQ(flags_.copyInProgress, 0);
  EXPECT_TRUE(test::TakeQuitMessage());
  test::PumpUntil(
      dialog_, [] { return false; }, std::chrono::milliseconds(300));
  EXPECT_FALSE(success.answered());
  EXPECT_NE(Column(2).back(), "Done");
  // The large video's copy, partial or whole, is gone.
  for (const FileEntry& entry : catalogue_.entries) {
    if (entry.fileName == "MOV999.MOD") {
      EXPECT_FALSE(fs::exists(platform::JoinPath(entry.destFolder, entry.destName)));
    }
  }
}

// The list's own check boxes, by keyboard: Space unchecks the selected row, whose file the
// job then leaves alone; Ctrl+A selects every row, Space checks them all and unchecks them
// all again; with none checked, Copy says there is nothing to copy.
bool RowChecked(HWND list, int row) {
  // The list view keeps the check box as a state image number in bits 12 to 15 of the item state.
  const auto state = static_cast<UINT>(
      SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
  // Image 1 is the empty box and image 2 the checked one: 0x2000 >> 12 is 2, 0x1000 >> 12 is 1.
  return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

// Types one key into a control through the message queue. Posted messages do not change the
// keyboard state, so a held Ctrl has to be entered in this thread's key table for the control to
// see it.
void PressKey(HWND dialog, HWND control, WPARAM key, bool withControl = false) {
  BYTE keys[256];
  GetKeyboardState(keys);
  // The high bit of a key's byte means that it is down.
  keys[VK_CONTROL] = withControl ? 0x80 : 0;
  SetKeyboardState(keys);
  PostMessageA(control, WM_KEYDOWN, key, 0);
  if (key == VK_SPACE) PostMessageA(control, WM_CHAR, ' ', 0);
  // Ctrl with a letter arrives as a control character: A is 0x41, and its low five bits give 0x01.
  if (withControl && key == 'A') PostMessageA(control, WM_CHAR, 0x01, 0);
  PostMessageA(control, WM_KEYUP, key, 0);
  // The messages have to be handled before Ctrl is released below, or the list would see a plain
  // A.
  test::PumpUntil(
      dialog, [] { return false; }, std::chrono::milliseconds(200));
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
}

TEST_F(MainWindowUi, RowCheckBoxesByKeyboardAndUncheckedRowsLeftAlone) {
  options_.destination = destination_.path();
  Open();
  HWND list = GetDlgItem(dialog_, IDC_FILE_LIST);
  const int rows = test::ListRowCount(dialog_);
  ASSERT_GT(rows, 1);
  for (int row = 0; row < rows; ++row) EXPECT_TRUE(RowChecked(list, row)) << row;

  SetFocus(list);
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
  PressKey(dialog_, list, VK_SPACE);
  EXPECT_FALSE(RowChecked(list, 0));
  EXPECT_TRUE(RowChecked(list, 1));

  {
    BoxAnswerer success("Success", IDOK);
    RunCopyJob();
    ASSERT_TRUE(test::PumpUntil(dialog_, [&] { return success.answered(); }));
  }
  std::vector<std::string> expected(static_cast<std::size_t>(rows), "Done");
  expected[0] = "On Camera";
  EXPECT_EQ(Column(2), expected);
  int copies = 0;
  for (const auto& file : fs::directory_iterator(destination_.path())) {
    copies += file.is_regular_file() ? 1 : 0;
  }
  EXPECT_EQ(copies, rows - 1);

  SetFocus(list);
  PressKey(dialog_, list, 'A', /*withControl=*/true);
  EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), rows);
  PressKey(dialog_, list, VK_SPACE);
  for (int row = 0; row < rows; ++row) EXPECT_TRUE(RowChecked(list, row)) << row;
  PressKey(dialog_, list, VK_SPACE);
  for (int row = 0; row < rows; ++row) EXPECT_FALSE(RowChecked(list, row)) << row;

  BoxAnswerer nothing("Nothing to Copy", IDOK);
  test::Click(dialog_, IDC_COPY);
  ASSERT_TRUE(test::PumpUntil(dialog_, [&] { return nothing.answered(); }));
  ASSERT_TRUE(test::PumpUntil(dialog_, [&] { return flags_.copyInProgress == 0; }));
  EXPECT_EQ(Column(2), expected);
}

TEST_F(MainWindowUi, AnEmptyCardSaysNothingToCopy) {
  card_.reset();  // no card beside the program
  options_.destination = destination_.path();
  Open();
  ASSERT_EQ(test::ListRowCount(dialog_), 0);
  BoxAnswerer nothing("Nothing to Copy", IDOK);
  BoxAnswerer success("Success", IDOK);
  test::Click(dialog_, IDC_COPY);
  ASSERT_TRUE(test::PumpUntil(dialog_, [&] { return nothing.answered(); }));
  EXPECT_NE(nothing.text().find("No camcorder files were found."), std::string::npos)
      << nothing.text();
  EXPECT_NE(nothing.text().find("Connect the camcorder and click Rescan."), std::string::npos)
      << nothing.text();
  ASSERT_TRUE(test::PumpUntil(dialog_, [&] { return flags_.copyInProgress == 0; }));
  EXPECT_FALSE(success.answered());
  EXPECT_TRUE(fs::is_empty(destination_.path()));
}

TEST_F(MainWindowUi, AVideoThatCantBeSplitFailsWithItsReasonAndKeepsItsCopy) {
  // Neither a pack header nor a transport stream's sync bytes anywhere.
  const std::string damaged = "damaged data, no stream here, only words";
  std::size_t video = 0;
  while (video < card_->files().size() && card_->files()[video].type.rfind("Video", 0) != 0)
    ++video;
  ASSERT_LT(video, card_->files().size());
  card_->Rewrite(video, damaged);
  options_.destination = destination_.path();
  options_.demux = 1;
  options_.demuxKeepOriginal = 0;  // the copy would go, were it split
  Open();
  BoxAnswerer incomplete("Copy Incomplete", IDOK);
  BoxAnswerer success("Success", IDOK);
  RunCopyJob();
  ASSERT_TRUE(test::PumpUntil(dialog_, [&] { return incomplete.answered(); }));
  EXPECT_FALSE(success.answered());

  int failedRow = -1;
  const std::vector<std::string> statuses = Column(2);
  for (int row = 0; row < static_cast<int>(statuses.size()); ++row) {
    if (catalogue_.entries[row].sourcePath == card_->files()[video].path) {
      failedRow = row;
      EXPECT_EQ(statuses[row], "Failed");
    } else {
      EXPECT_EQ(statuses[row], "Done") << catalogue_.entries[row].sourcePath;
    }
  }
  ASSERT_NE(failedRow, -1);
  const FileEntry& entry = catalogue_.entries[failedRow];
  EXPECT_NE(incomplete.text().find(entry.destName + ": it is damaged and could not be split"),
            std::string::npos)
      << incomplete.text();
  EXPECT_EQ(test::ReadFile(platform::JoinPath(entry.destFolder, entry.destName)), damaged);
}

}  // namespace
}  // namespace camdrop
