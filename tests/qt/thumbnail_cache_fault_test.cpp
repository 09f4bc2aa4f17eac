// A thumbnail cache that can't be written (run under the fault-injection library, its rule
// on the cache folder in CAMDROP_FAULTS): the list still shows the picture, the entry that
// was there stays as it was and no temporary is left.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTreeWidget>

#include "app/options.h"
#include "qt/program.h"
#include "qt/row_pictures.h"
#include "qt/thumbnail_cache.h"
#include "qt_test_support.h"
#include "support/temp_dir.h"

using namespace camdrop;
using namespace camdrop::qt;

class ThumbnailCacheFaultTest final : public QObject {
  Q_OBJECT

 private slots:
  void aFailedWriteLeavesTheListAndTheOldEntry() {
    QVERIFY2(!qEnvironmentVariableIsEmpty("CAMDROP_FAULTS"), "run with a fault rule");
    Options options;
    camdrop::test::TempDir cache;
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache.path()));
    camdrop::test::TempDir card;
    const QString still = QString::fromStdString(card.Path("DCIM/100JVCGR/PIC_0001.JPG"));
    QDir().mkpath(QFileInfo(still).path());
    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    QVERIFY(photo.save(still, "JPG"));

    // An entry from before the file last changed: to be made again, and replaced.
    QImage old(128, 96, QImage::Format_RGB32);
    old.fill(Qt::magenta);
    old.setText("Thumb::URI", QString::fromUtf8(ThumbnailUri(still)));
    old.setText("Thumb::MTime", "1000");
    QDir().mkpath(NormalThumbnailFolder());
    QVERIFY(old.save(ThumbnailPath(still), "PNG"));
    QFile oldFile(ThumbnailPath(still));
    QVERIFY(oldFile.open(QIODevice::ReadOnly));
    const QByteArray oldBytes = oldFile.readAll();
    oldFile.close();

    Program program(options, {});
    program.logic().SetFirstCard(card.path());
    program.Open();
    QTreeWidget& list = qt::test::List(program);
    QCOMPARE(list.topLevelItemCount(), 1);
    // The photo's own colour: made anew, shown although it could not be stored.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          QTreeWidgetItem* item = list.topLevelItem(0);
          if (item->icon(0).isNull()) return false;
          const QImage shown = item->icon(0).pixmap(list.iconSize()).toImage();
          const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
          return middle.alpha() == 255 && std::abs(middle.green() - 128) < 40 && middle.red() < 40;
        }(),
        qt::test::kJobTimeoutMs);

    QVERIFY(oldFile.open(QIODevice::ReadOnly));
    QCOMPARE(oldFile.readAll(), oldBytes);
    QCOMPARE(QDir(NormalThumbnailFolder()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(ThumbnailPath(still)).fileName()});
  }
};

QTEST_MAIN(ThumbnailCacheFaultTest)
#include "thumbnail_cache_fault_test.moc"
