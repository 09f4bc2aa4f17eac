// The pictures of the file list on a card in a temporary folder: their shapes, the desktop's
// thumbnail cache, damaged files, the stop that never waits, a job beside a picture being
// made, the list without pictures, and the opening of a row's file.
#include <QApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sys/stat.h>

#include "app/control_ids.h"
#include "app/options.h"
#include "app/settings.h"
#include "qt/program.h"
#include "qt/row_pictures.h"
#include "qt/thumbnail_cache.h"
#include "qt_test_support.h"
#include "support/temp_dir.h"

using namespace camdrop;
using namespace camdrop::qt;

namespace {

using qt::test::kJobTimeoutMs;
using qt::test::List;

const QString kSampleCard = QStringLiteral(CAMDROP_SOURCE_DIR "/resources/sample-card/");
const QString kPictures = QStringLiteral(CAMDROP_SOURCE_DIR "/tests/fixtures/pictures/");

void Copy(const QString& from, const std::string& to) {
  std::filesystem::create_directories(std::filesystem::path(to).parent_path());
  QFile::remove(QString::fromStdString(to));
  QVERIFY2(QFile::copy(from, QString::fromStdString(to)), qPrintable(from));
}

// A still made here: 320x240, landscape, no EXIF block.
void WriteLandscapeStill(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  QImage image(320, 240, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QVERIFY(image.save(QString::fromStdString(path), "JPG"));
}

// The card's root in its folder: a name whose URI is percent-encoded.
const char* const kCardRoot = "card \xc3\xa4";

// The card of the shape tests, in scan order: a 4:3 clip, a widescreen clip labelled 4:3
// (listed "16:9*"), a landscape still, a still tagged to be turned, and one tagged to be
// turned whose embedded thumbnail differs from the photo.
void WriteCard(const camdrop::test::TempDir& card) {
  const std::string root = card.Path(kCardRoot) + "/";
  Copy(kSampleCard + "plain-4x3.mod", root + "SD_VIDEO/PRG001/MOV001.MOD");
  Copy(kSampleCard + "wide-4x3.mod", root + "SD_VIDEO/PRG001/MOV002.MOD");
  WriteLandscapeStill(root + "DCIM/100JVCGR/PIC_0001.JPG");
  Copy(kPictures + "turned.jpg", root + "DCIM/100JVCGR/PIC_0002.JPG");
  Copy(kPictures + "turned-with-thumbnail.jpg", root + "DCIM/100JVCGR/PIC_0003.JPG");
}

QImage Shown(QTreeWidget& list, int row) {
  QTreeWidgetItem* item = list.topLevelItem(row);
  if (item == nullptr || item->icon(0).isNull()) return {};
  return item->icon(0).pixmap(list.iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The part of a row's picture that is not clear: the picture itself, in its box.
QRect OpaqueBounds(const QImage& image) {
  QRect bounds;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) > 200) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

bool HasPicture(QTreeWidget& list, int row) { return !OpaqueBounds(Shown(list, row)).isEmpty(); }

bool AllShown(QTreeWidget& list) {
  for (int row = 0; row < list.topLevelItemCount(); ++row) {
    if (!HasPicture(list, row)) return false;
  }
  return list.topLevelItemCount() > 0;
}

bool ShowsIcon(QTreeWidget& list, int row, bool isImage) {
  const QImage icon = FallbackPicture(list, isImage).convertToFormat(QImage::Format_ARGB32);
  return Shown(list, row) == icon;
}

QColor ColourAt(const QImage& image, const QRect& bounds, double across, double down) {
  return image.pixelColor(bounds.left() + static_cast<int>(bounds.width() * across),
                          bounds.top() + static_cast<int>(bounds.height() * down));
}

bool Near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) < 60 && std::abs(a.green() - b.green()) < 60 &&
         std::abs(a.blue() - b.blue()) < 60;
}

// Counts the pictures decoded (the cache spares some) and can hold the decoding where it
// is until the test lets it go on.
struct DecoderProbe {
  std::mutex mutex;
  std::condition_variable changed;
  int decoded = 0;
  bool hold = false;
  bool held = false;                // a decode is waiting at the hold
  bool sawCancelWhileHeld = false;  // the stop reached the picture being made
  std::vector<std::string> events;

  PictureDecoder Decoder() {
    return [this](const RowPicture& row, const std::atomic<int>* cancel,
                  std::chrono::steady_clock::time_point deadline) {
      {
        std::unique_lock lock(mutex);
        ++decoded;
        if (hold) {
          held = true;
          events.push_back("decode held");
          changed.notify_all();
          // Deaf to the stop on purpose: whoever stops must not wait for this.
          changed.wait(lock, [&] { return !hold; });
          sawCancelWhileHeld = cancel != nullptr && cancel->load() != 0;
          held = false;
          events.push_back("decode let go");
        }
      }
      // A decode that outlived its stop counts as nothing made.
      if (cancel != nullptr && cancel->load() != 0) return std::optional<QImage>();
      return DecodeRowPicture(row, cancel, deadline);
    };
  }
  int Decoded() {
    std::lock_guard lock(mutex);
    return decoded;
  }
  bool Held() {
    std::lock_guard lock(mutex);
    return held;
  }
  void Event(const std::string& what) {
    std::lock_guard lock(mutex);
    events.push_back(what);
  }
  void LetGo() {
    std::lock_guard lock(mutex);
    hold = false;
    changed.notify_all();
  }
};

class OpenedUrls final : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> urls;

 public slots:
  void Open(const QUrl& url) { urls.append(url); }
};

// The program with the card as the desktop would pass it, its pictures counted.
std::unique_ptr<Program> OpenOnCard(Options& options, const std::string& root, DecoderProbe& probe,
                                    bool runSwitchOff = false) {
  auto program = std::make_unique<Program>(options, std::function<void()>{});
  program->window().Pictures().SetDecoder(probe.Decoder());
  if (runSwitchOff) program->window().TurnPicturesOff();
  program->logic().SetFirstCard(root);
  program->Open();
  return program;
}

std::unique_ptr<Program> OpenOnCard(Options& options, const camdrop::test::TempDir& card,
                                    DecoderProbe& probe) {
  return OpenOnCard(options, card.Path(kCardRoot), probe);
}

unsigned ModeOf(const QString& path) {
  struct stat st {};
  return stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777u : 0u;
}

int RowHeight(QTreeWidget& list) { return list.visualItemRect(list.topLevelItem(0)).height(); }

}  // namespace

class RowPicturesTest final : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    options_ = Options{};
    cache_ = std::make_unique<camdrop::test::TempDir>();
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache_->path()));
  }
  void cleanup() { cache_.reset(); }

  void everyRowGetsAPictureOfItsShape() {
    camdrop::test::TempDir card;
    WriteCard(card);
    DecoderProbe probe;
    auto program = OpenOnCard(options_, card, probe);
    QTreeWidget& list = List(*program);
    QCOMPARE(list.topLevelItemCount(), 5);
    QCOMPARE(list.topLevelItem(1)->text(1), QStringLiteral("Video (16:9*)"));
    QTRY_VERIFY_WITH_TIMEOUT(AllShown(list), kJobTimeoutMs);

    const QSize box = PictureBox(list);
    QCOMPARE(list.iconSize(), box);
    QVERIFY(RowHeight(list) >= box.height());
    // The taller rows need the scroll bar; the columns still fit beside it.
    QVERIFY(list.verticalScrollBar()->isVisible());
    int total = 0;
    for (int column = 0; column < list.columnCount(); ++column) total += list.columnWidth(column);
    QVERIFY(total <= list.viewport()->width());
    const QRect plain = OpaqueBounds(Shown(list, 0));
    const QRect wide = OpaqueBounds(Shown(list, 1));
    const QRect landscape = OpaqueBounds(Shown(list, 2));
    const QRect turned = OpaqueBounds(Shown(list, 3));
    const QRect thumbnail = OpaqueBounds(Shown(list, 4));
    // 4:3 and 16:9 at the box's full height; the widescreen one wider.
    QCOMPARE(plain.height(), box.height());
    QVERIFY(std::abs(plain.width() * 3 - plain.height() * 4) <= 4);
    QCOMPARE(wide.height(), box.height());
    QVERIFY(std::abs(wide.width() * 9 - wide.height() * 16) <= 9);
    QVERIFY(wide.width() > plain.width());
    QVERIFY(landscape.width() > landscape.height());
    // Turned as their tags say: upright, the photo's top on the right.
    const QImage turnedImage = Shown(list, 3);
    QVERIFY(turned.height() > turned.width());
    QVERIFY(Near(ColourAt(turnedImage, turned, 0.8, 0.5), Qt::white));
    QVERIFY(Near(ColourAt(turnedImage, turned, 0.2, 0.5), Qt::black));
    // The embedded thumbnail, not the red photo, turned the same way.
    const QImage thumbnailImage = Shown(list, 4);
    QVERIFY(thumbnail.height() > thumbnail.width());
    QVERIFY(Near(ColourAt(thumbnailImage, thumbnail, 0.8, 0.5), Qt::blue));
    QVERIFY(Near(ColourAt(thumbnailImage, thumbnail, 0.2, 0.5), Qt::yellow));

    // Each in the desktop's cache, as the standard names and tags it.
    const QString folder = QString::fromStdString(cache_->Path("thumbnails/normal"));
    QCOMPARE(ModeOf(folder), 0700u);
    QCOMPARE(ModeOf(QString::fromStdString(cache_->Path("thumbnails"))), 0700u);
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
      const QString path = QString::fromStdString(
          program->catalogue().entries[static_cast<std::size_t>(row)].sourcePath);
      const QFileInfo file(path);
      // file:// and the path's UTF-8 bytes, each outside the unreserved ones and '/' as %XX.
      const QByteArray uri = "file://" + QFile::encodeName(path).toPercentEncoding("/");
      QVERIFY(uri.contains("card%20%C3%A4/"));
      const QString md5 =
          QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex());
      const QString cached = folder + "/" + md5 + ".png";
      QVERIFY2(QFileInfo::exists(cached), qPrintable(path));
      QImageReader reader(cached);
      QCOMPARE(reader.format(), QByteArray("png"));
      const QImage thumbnail = reader.read();
      QCOMPARE(thumbnail.text("Thumb::URI"), QString::fromLatin1(uri));
      QCOMPARE(thumbnail.text("Thumb::MTime"),
               QString::number(file.lastModified().toSecsSinceEpoch()));
      QCOMPARE(thumbnail.text("Thumb::Size"), QString::number(file.size()));
      QVERIFY(thumbnail.text("Software").startsWith("Camdrop"));
      QCOMPARE(std::max(thumbnail.width(), thumbnail.height()), 128);
      QCOMPARE(ModeOf(cached), 0600u);
    }
    // Nothing else there: no temporary left behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 5);
    QCOMPARE(probe.Decoded(), 5);
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI"))
      qt::test::SaveScreenshot(program->dialog(), QStringLiteral("main-window-pictures-linux"));
  }

  void eachFileIsDecodedOnceAndTheCacheReused() {
    camdrop::test::TempDir card;
    WriteCard(card);
    DecoderProbe first;
    auto program = OpenOnCard(options_, card, first);
    QTRY_VERIFY_WITH_TIMEOUT(AllShown(List(*program)), kJobTimeoutMs);
    QCOMPARE(first.Decoded(), 5);
    // A rescan makes the rows again; their pictures come from memory.
    QTest::mouseClick(program->dialog().Control(IDC_RESCAN), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(AllShown(List(*program)), kJobTimeoutMs);
    QCOMPARE(first.Decoded(), 5);
    const std::vector<FileEntry> entries = program->catalogue().entries;
    program.reset();

    std::map<QString, QDateTime> written;
    for (const FileEntry& entry : entries) {
      const QString cached = ThumbnailPath(QString::fromStdString(entry.sourcePath));
      written[cached] = QFileInfo(cached).lastModified();
    }
    // Another card file's picture under this one's name: its URI says so, it is made again.
    const QString stolen = ThumbnailPath(QString::fromStdString(entries[2].sourcePath));
    QFile::remove(stolen);
    QVERIFY(QFile::copy(ThumbnailPath(QString::fromStdString(entries[0].sourcePath)), stolen));
    // A card file changed since its picture was made: its Thumb::MTime says so.
    const std::string changed = entries[3].sourcePath;
    std::filesystem::last_write_time(
        changed, std::filesystem::last_write_time(changed) - std::chrono::hours(30));

    // The next run: the cache serves the rest, nothing else is decoded or written.
    DecoderProbe second;
    program = OpenOnCard(options_, card, second);
    QTRY_VERIFY_WITH_TIMEOUT(AllShown(List(*program)), kJobTimeoutMs);
    QCOMPARE(second.Decoded(), 2);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const QString cached = ThumbnailPath(QString::fromStdString(entries[i].sourcePath));
      if (i == 2 || i == 3) {
        const QImage thumbnail(cached);
        QCOMPARE(thumbnail.text("Thumb::URI"),
                 QString::fromUtf8(ThumbnailUri(QString::fromStdString(entries[i].sourcePath))));
        QCOMPARE(thumbnail.text("Thumb::MTime"),
                 QString::number(QFileInfo(QString::fromStdString(entries[i].sourcePath))
                                     .lastModified()
                                     .toSecsSinceEpoch()));
      } else {
        QCOMPARE(QFileInfo(cached).lastModified(), written[cached]);
      }
    }
  }

  void damagedFilesGiveTheIcon() {
    camdrop::test::TempDir card;
    QByteArray noise(64 * 1024, '\0');
    QRandomGenerator generator(23);
    for (char& byte : noise) byte = static_cast<char>(generator.bounded(256));
    const QByteArray clip = [] {
      QFile file(kSampleCard + "plain-4x3.mod");
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QVERIFY(clip.size() > 4096);
    const std::string root = card.path();
    card.Write("SD_VIDEO/PRG001/MOV001.MOD", clip.left(2048).toStdString());  // cut off
    card.Write("SD_VIDEO/PRG001/MOV002.MOD", "");
    card.Write("DCIM/100JVCGR/PIC_0001.JPG", noise.toStdString());
    card.Write("DCIM/100JVCGR/PIC_0002.JPG", "");
    // A still of 5 GiB that holds nothing: the reader gives up at its first bytes.
    const std::string sparse = card.Write("DCIM/100JVCGR/PIC_0003.JPG", "");
    std::filesystem::resize_file(sparse, 5ull << 30);
    DecoderProbe probe;
    auto program = OpenOnCard(options_, root, probe);
    QTreeWidget& list = List(*program);
    QCOMPARE(list.topLevelItemCount(), 5);
    QTRY_VERIFY_WITH_TIMEOUT(AllShown(list), kJobTimeoutMs);
    for (int row = 0; row < 5; ++row) {
      QVERIFY2(ShowsIcon(list, row, row >= 2), qPrintable(QString::number(row)));
    }
    // Nothing of them in the cache, and a second look does not decode them again.
    QVERIFY(QDir(QString::fromStdString(cache_->Path("thumbnails/normal")))
                .entryList(QDir::Files)
                .isEmpty());
    QTest::mouseClick(program->dialog().Control(IDC_RESCAN), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(AllShown(list), kJobTimeoutMs);
    QCOMPARE(probe.Decoded(), 5);
  }

  void stopNeverWaitsAndAJobRunsBesideAHeldPicture() {
    camdrop::test::TempDir card;
    WriteCard(card);
    camdrop::test::TempDir destination;
    options_.destination = destination.path();
    DecoderProbe probe;
    probe.hold = true;
    auto program = OpenOnCard(options_, card, probe);
    qt::test::BoxAnswerer boxes;
    QTRY_VERIFY_WITH_TIMEOUT(probe.Held(), kJobTimeoutMs);

    // The decode in progress pays no heed to the stop; the stop returns all the same.
    program->window().StopRowPictures();
    probe.Event("stop returned");
    // Asked again while the thread is still busy: queued, not waited for.
    program->window().ShowRowPictures({{0, program->catalogue().entries[0].sourcePath}});

    // A job while the picture thread is still held: it runs to its end.
    QTest::mouseClick(program->dialog().Control(IDC_COPY), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(boxes.SawCaption(QStringLiteral("Success")), kJobTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(program->flags().copyInProgress.load(), 0, kJobTimeoutMs);
    QVERIFY(probe.Held());
    probe.Event("job ended");
    QCOMPARE(List(*program).topLevelItem(0)->text(2), QStringLiteral("Done"));

    probe.LetGo();
    // After the job the list asks again; the held row's stopped decode left no icon.
    QTRY_VERIFY_WITH_TIMEOUT(AllShown(List(*program)), kJobTimeoutMs);
    for (int row = 0; row < List(*program).topLevelItemCount(); ++row) {
      QVERIFY(!ShowsIcon(List(*program), row, row >= 2));
    }
    std::lock_guard lock(probe.mutex);
    QVERIFY(probe.sawCancelWhileHeld);
    const std::vector<std::string> expected = {"decode held", "stop returned", "job ended",
                                               "decode let go"};
    QVERIFY(probe.events == expected);
  }

  void withoutPicturesTheListIsAsBefore() {
    camdrop::test::TempDir card;
    WriteCard(card);
    struct Case {
      const char* name;
      int thumbnails;  // the setting
      bool runSwitch;  // camdrop --no-thumbnails
    };
    const Case cases[] = {{"setting off", 0, false}, {"switch for the run", 1, true}};
    int plainHeight = 0;
    for (const Case& c : cases) {
      options_ = Options{};
      options_.thumbnails = c.thumbnails;
      DecoderProbe probe;
      auto program = OpenOnCard(options_, card.Path(kCardRoot), probe, c.runSwitch);
      QTreeWidget& list = List(*program);
      QCOMPARE(list.topLevelItemCount(), 5);
      // With pictures, the rows would have their place for them by now.
      for (int row = 0; row < list.topLevelItemCount(); ++row) {
        QVERIFY2(list.topLevelItem(row)->icon(0).isNull(), c.name);
      }
      QCOMPARE(list.iconSize(), QTreeWidget().iconSize());
      if (plainHeight == 0) plainHeight = RowHeight(list);
      QCOMPARE(RowHeight(list), plainHeight);
      QCOMPARE(probe.Decoded(), 0);
      QVERIFY(!QFileInfo::exists(QString::fromStdString(cache_->Path("thumbnails"))));
      // What the run saves keeps the setting as it was.
      camdrop::test::TempDir config;
      QVERIFY(SaveSettingsTo(config.Path("Camdrop.ini"), options_));
      const std::string saved = camdrop::test::ReadFile(config.Path("Camdrop.ini"));
      QCOMPARE(saved.find("Thumbnails") != std::string::npos, c.thumbnails == 0);
    }
    options_ = Options{};
    DecoderProbe probe;
    auto program = OpenOnCard(options_, card, probe);
    QTRY_VERIFY_WITH_TIMEOUT(AllShown(List(*program)), kJobTimeoutMs);
    QVERIFY(RowHeight(List(*program)) > plainHeight);
  }

  void doubleClickAndEnterOpenTheRowsFile() {
    camdrop::test::TempDir card;
    WriteCard(card);
    OpenedUrls opened;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "Open");
    DecoderProbe probe;
    auto program = OpenOnCard(options_, card, probe);
    QTreeWidget& list = List(*program);
    qt::test::BoxAnswerer boxes;
    // Stills: the desktop's opener for their own type (videos: tests/qt/default_app_test.cpp).
    const QString row2 = QString::fromStdString(program->catalogue().entries[2].sourcePath);
    const QString row3 = QString::fromStdString(program->catalogue().entries[3].sourcePath);

    const QRect rect = list.visualItemRect(list.topLevelItem(2));
    // As a mouse gives it: a click, then the second press that makes it a double-click.
    const QPoint at = rect.center() + QPoint(40, 0);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    QTRY_COMPARE(opened.urls.size(), 1);
    QCOMPARE(opened.urls[0], QUrl::fromLocalFile(row2));

    // Enter on a row opens it; it does not press the default button (Copy).
    list.setFocus();
    list.setCurrentItem(list.topLevelItem(3));
    QTest::keyClick(&list, Qt::Key_Return);
    QTRY_COMPARE(opened.urls.size(), 2);
    QCOMPARE(opened.urls[1], QUrl::fromLocalFile(row3));
    QCOMPARE(program->flags().copyInProgress.load(), 0);
    QVERIFY(boxes.Seen().empty());
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  }

 private:
  std::unique_ptr<camdrop::test::TempDir> cache_;
  Options options_;  // the program's, as its main owns them
};

QTEST_MAIN(RowPicturesTest)
#include "row_pictures_test.moc"
