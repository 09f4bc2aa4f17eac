// The pictures of the main window's file list: made one at a time on a background thread
// of their own, at low priority, and put into the list's image list on the user-interface
// thread as each is made. Each card file (by path, length and time) is made once; a
// damaged still or a video the system has no thumbnail for gets an icon.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <wincodec.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/window.h"
#include "win32/picture_canvas.h"

namespace camdrop {

// The list picture's box at `dpi`: 96 x 54 at 96 DPI.
PictureBox PictureBoxAt(UINT dpi, COLORREF background);

// The window's DPI (GetDpiForWindow where the system has it, else the screen's).
UINT WindowDpi(HWND window);

class RowPictures final {
 public:
  // `window` carries the pictures to the user-interface thread (Window::Post).
  explicit RowPictures(Window& window);
  // Ends the picture thread; waits for no decode, which stops at its next read.
  ~RowPictures();
  RowPictures(const RowPictures&) = delete;
  RowPictures& operator=(const RowPictures&) = delete;

  // On the user-interface thread. Show gives list 1002 of `dialog` its image list (once)
  // and queues the rows; Stop empties the queue and stops the picture being made.
  void Show(HWND dialog, const std::vector<RowPicture>& rows);
  void Stop();

 private:
  struct Request {
    RowPicture row;
    int generation = 0;
    PictureBox box;
  };
  // A made picture on its way to the user-interface thread; `bitmap` null when the picture
  // was sent before.
  struct Made {
    Made() = default;
    ~Made();
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;
    int generation = 0;
    int row = 0;
    int picture = -1;
    HBITMAP bitmap = nullptr;
  };
  using FileKey = std::tuple<std::wstring, std::uint64_t, std::uint64_t>;  // path, length, time

  void Run();
  void Make(const Request& request, IWICImagingFactory* factory);
  int IconPicture(bool forImage, const Request& request);
  void Send(const Request& request, int picture, HBITMAP bitmap);
  void OnMade(const Made& made);  // on the user-interface thread

  Window& window_;

  // User-interface thread.
  HWND list_ = nullptr;
  HIMAGELIST images_ = nullptr;
  PictureBox box_;
  int generation_ = 0;  // changes with every Show and Stop; older pictures place no row
  std::map<int, int> imageOfPicture_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);

  // Shared, under mutex_ (stop_ and stops_ read without it).
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Request> queue_;
  bool quit_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<unsigned> stops_{0};
  HANDLE stopEvent_;

  // Picture thread.
  std::map<FileKey, int> pictureOfFile_;
  int nextPicture_ = 0;
  int videoIcon_ = -1, imageIcon_ = -1;

  std::thread thread_;
};

}  // namespace camdrop
