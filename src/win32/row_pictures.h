// The pictures of the main window's file list on Win32: each row's card file made into a
// bitmap on the picture thread (app/row_picture_queue.h keeps the order, the stop, the memory
// of what each file gave and the time limit) and put into the list's image list on the
// user-interface thread. A damaged still or a video the system has no thumbnail for gets an
// icon.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <vector>

#include "app/row_picture_queue.h"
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
  // The image list's first use: its box, its blank image, the room for the scroll bar.
  bool MakeImageList(HWND dialog);
  void Present(const RowPicture& row, const RowImagePtr& picture);  // on the UI thread
  int IconImage(bool forImage);

  Window& window_;

  // User-interface thread.
  HWND list_ = nullptr;
  HIMAGELIST images_ = nullptr;
  PictureBox box_;
  int videoIcon_ = -1, imageIcon_ = -1;

  // Made with the image list, once the pictures' box is known.
  std::unique_ptr<RowPictureQueue> queue_;
};

}  // namespace camdrop
