// Open, Save and Save As on their own: the commands under a bare parent
// widget, with stand-in dialogs and message boxes. What the main window makes
// of their results is tested with the window (tests/ui/OpenResultTest.cpp).

#include "files/FileCommands.h"

#include "TestSupport.h"
#include "files/CommonDialog1.h"
#include "files/ReadWorker.h"
#include "tests/reader/JpegFixtures.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/PictureConversions.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace vorunda::test {

namespace {

// The bitmap entry comes first in both the Open and the Save As lists, so a default filter index
// of 0 selects bitmaps in either dialog.
const QString BITMAP_NAME_FILTER = QStringLiteral("BMPﾌｧｲﾙ (*.bmp)");
// Open offers the bitmap first, then every picture the reader opens, then
// all files.
const QStringList OPEN_NAME_FILTERS = {
    BITMAP_NAME_FILTER,
    QStringLiteral("画像ファイル (*.bmp *.dib *.png *.jpg *.jpeg *.jpe *.gif *.ico *.pbm *.pgm "
                   "*.ppm *.pnm *.xbm *.xpm)"),
    QStringLiteral("すべてのファイル (*)")};
// Save As offers PNG after the bitmap.
const QStringList SAVE_NAME_FILTERS = {BITMAP_NAME_FILTER, QStringLiteral("PNGﾌｧｲﾙ (*.png)")};
// The pipe-separated text the dialog keeps in its filter field after a Save As: each label
// followed by its pattern. SAVE_NAME_FILTERS is the same pair of labels as the prompt shows them.
const QString SAVE_FILTER = QStringLiteral("BMPﾌｧｲﾙ (*.bmp)|*.bmp|PNGﾌｧｲﾙ (*.png)|*.png");

// Encodes the picture as PNG in memory, so test data can hold PNG files without writing them to
// disk first.
QByteArray pngBytes(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "png");
    return bytes;
}

// What the dialog component keeps from one command to the next: the current
// file, the filter and the options. A failed or cancelled command leaves it.
struct DialogState {
    QString fileName;
    QString filter;
    int options;

    // The defaulted equality compares fileName, filter and options in turn, so one QCOMPARE covers
    // all three.
    friend bool operator==(const DialogState&, const DialogState&) = default;
};

// Found by argument-dependent lookup, so a failed QCOMPARE of two DialogState values prints both;
// QTest frees the returned string.
char* toString(const DialogState& state) {
    return QTest::toString(
        QStringLiteral("{%1, %2, %3}").arg(state.fileName, state.filter).arg(state.options));
}

} // namespace

// Each slot runs between init and cleanup, so every test starts with a new temporary folder,
// dialog, reader and FileCommands, and no state carries over from the test before.
class FileCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openAsksForABitmapAndReadsTheTopLeft();
    void openProposesTheCurrentName();
    void openReadsOtherPictureFormats_data();
    void openReadsOtherPictureFormats();
    void unreadableFileIsReportedAndChangesNothing_data();
    void unreadableFileIsReportedAndChangesNothing();
    void cancelledOpenChangesNothing();
    void emptyFileNameReadsNothingAndStaysTheDialogsName();
    void saveAsWritesThePictureByteForByte();
    void saveAsAddsNoExtension();
    void cancelledSaveAsRestoresNameAndFilter();
    void failedSaveAsIsReportedAndRestoresName_data();
    void failedSaveAsIsReportedAndRestoresName();
    void failedSaveIsReportedAndChangesNothing_data();
    void failedSaveIsReportedAndChangesNothing();
    void saveInterruptedMidwayLeavesFileAsItWas();
    void saveOverwritesWithoutAsking();
    void japanesePathWithSpaces();
    void saveAsStartsInTheFolderOfTheLastPicture();
    void cuttingALargerPictureAsksFirst_data();
    void cuttingALargerPictureAsksFirst();
    void cutIsAskedOnceAFile();

private:
    // Writes the bytes under the temporary folder and returns the full path.
    QString makeFile(const QString& name, const QByteArray& bytes);
    // An empty optional stands for a cancelled dialog; an empty string stands for the user
    // confirming an empty name.
    OpenResult open(const std::optional<QString>& answer);
    bool saveAs(const std::optional<QString>& answer, const QImage& picture);
    // Opens a channelMixedPicture() of the given size, written as a bitmap.
    QImage openMixedPicture(int width, int height, const QString& name = "picture.bmp");
    // Snapshot of the dialog fields, taken before a command so that "changes nothing" can be
    // checked afterwards.
    DialogState dialogState() const;

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<CommonDialog1> dialog_;
    std::unique_ptr<ReadWorker> reader_;
    std::unique_ptr<FileCommands> files_;
    // Not owning: the FakePrompts object is owned by dialog_, so this pointer stays valid only
    // while dialog_ lives.
    FakePrompts* prompts_ = nullptr;
};

void FileCommandsTest::init() {
    // QVERIFY returns from init on failure, and QTest then skips the test function.
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    window_ = std::make_unique<QWidget>();
    dialog_ = std::make_unique<CommonDialog1>();
    auto prompts = std::make_unique<FakePrompts>();
    // The raw pointer must be taken before the move, because the unique_ptr is empty once
    // ownership passes to the dialog.
    prompts_ = prompts.get();
    dialog_->setPrompts(std::move(prompts));
    reader_ = std::make_unique<ReadWorker>();
    // FileCommands is built last, from the dialog, the bare parent window and the reader.
    files_ = std::make_unique<FileCommands>(*dialog_, *window_, *reader_);
}

void FileCommandsTest::cleanup() {
    // Objects are destroyed in the reverse order of construction, so FileCommands goes before the
    // objects it was built from, and the folder and its files go last.
    files_.reset();
    reader_.reset();
    dialog_.reset();
    window_.reset();
    folder_.reset();
}

QString FileCommandsTest::makeFile(const QString& name, const QByteArray& bytes) {
    return writeTestFile(*folder_, name, bytes);
}

OpenResult FileCommandsTest::open(const std::optional<QString>& answer) {
    // The answer is queued before the command runs; the fake dialog hands it back when the command
    // asks for a name.
    prompts_->answers.push_back(answer);
    // BOX_W x BOX_H is the box a picture is read into; the size expectations below put it at 213 x
    // 221.
    return files_->Open(QSize(BOX_W, BOX_H));
}

bool FileCommandsTest::saveAs(const std::optional<QString>& answer, const QImage& picture) {
    prompts_->answers.push_back(answer);
    // SaveAs returns whether the picture was written.
    return files_->SaveAs(picture);
}

// QVERIFY can only return from a void function, so a failed open here aborts the whole run with
// qFatal.
QImage FileCommandsTest::openMixedPicture(int width, int height, const QString& name) {
    const QImage picture = channelMixedPicture(width, height);
    const OpenResult result = open(makeFile(name, bitmapBytes(picture)));
    if (result.outcome != OpenResult::Outcome::Read) {
        qFatal("cannot open the test picture %s", qPrintable(name));
    }
    return picture;
}

DialogState FileCommandsTest::dialogState() const {
    return {dialog_->fileName, dialog_->filter, dialog_->options};
}

void FileCommandsTest::openAsksForABitmapAndReadsTheTopLeft() {
    const QImage picture = channelMixedPicture(400, 300);
    const QString path = makeFile(QStringLiteral("large.bmp"), bitmapBytes(picture));

    // Open with no earlier file: nothing is proposed, and the Open filter list is shown.
    const OpenResult result = open(path);

    QCOMPARE(prompts_->warnings, QStringList());
    QCOMPARE(prompts_->asked.size(), size_t(1));
    QVERIFY(!prompts_->asked[0].save);
    QCOMPARE(prompts_->asked[0].proposedName, QString());
    QCOMPARE(prompts_->asked[0].nameFilters, OPEN_NAME_FILTERS);
    QCOMPARE(dialog_->fileName, path);
    QCOMPARE(dialog_->filter, openFilter());
    QVERIFY(result.outcome == OpenResult::Outcome::Read);
    // A 400 x 300 picture is cut to its top-left 213 x 221 corner; the rest is dropped without a
    // warning.
    QCOMPARE(result.picture.convertToFormat(QImage::Format_RGB32),
             picture.copy(0, 0, BOX_W, BOX_H));
}

void FileCommandsTest::openProposesTheCurrentName() {
    openMixedPicture(300, 300, QStringLiteral("first.bmp"));
    // Read back after Open so the next Open can be checked for proposing exactly this path.
    const QString firstPath = dialog_->fileName;

    const QImage picture = channelMixedPicture(50, 40);
    const OpenResult result = open(makeFile(QStringLiteral("small.bmp"), bitmapBytes(picture)));

    QCOMPARE(prompts_->asked.back().proposedName, firstPath);
    QVERIFY(result.outcome == OpenResult::Outcome::Read);
    // A 50 x 40 picture fits inside the box and comes back whole, with no cutting.
    QCOMPARE(result.picture.convertToFormat(QImage::Format_RGB32), picture);
}

void FileCommandsTest::openReadsOtherPictureFormats_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("format"); // empty: a top-down bitmap written by the test
    QTest::addColumn<bool>("lossless");
    QTest::newRow("top-down bitmap") << QStringLiteral("topdown.bmp") << QByteArray() << true;
    QTest::newRow("png") << QStringLiteral("picture.png") << QByteArray("png") << true;
    QTest::newRow("png named .bmp")
        << QStringLiteral("really-png.bmp") << QByteArray("png") << true;
    QTest::newRow("gif") << QStringLiteral("picture.gif") << QByteArray("gif") << true;
    QTest::newRow("jpeg") << QStringLiteral("picture.jpg") << QByteArray("jpeg") << false;
}

void FileCommandsTest::openReadsOtherPictureFormats() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, format);
    QFETCH(bool, lossless);
    // The GIF row starts from a palette picture, so encoding loses nothing; converting it to RGB32
    // gives the value the read result is compared with.
    const QImage picture = format == "gif"
                               ? palettePicture(230, 200).convertToFormat(QImage::Format_RGB32)
                               : channelMixedPicture(230, 200);
    const QString path = folder_->filePath(fileName);
    if (format.isEmpty()) {
        // The second argument writes the rows top-down, as the empty-format row of the data table
        // says.
        QVERIFY(writeBytes(path, bitmapBytes(picture, true)));
    } else if (format == "gif") {
        QVERIFY(writeBytes(path, gifBytes(palettePicture(230, 200))));
    } else {
        QVERIFY(picture.save(path, format.constData()));
    }

    const OpenResult result = open(path);

    QCOMPARE(prompts_->warnings, QStringList());
    QVERIFY(result.outcome == OpenResult::Outcome::Read);
    // Lossy formats are compared with what the decoder itself gives.
    const QImage decoded = lossless ? picture : QImage(path).convertToFormat(QImage::Format_RGB32);
    // A 230 x 200 picture is cut to 213 columns; its 200 rows are fewer than the box's 221, so
    // they all stay.
    QCOMPARE(result.picture.convertToFormat(QImage::Format_RGB32), decoded.copy(0, 0, BOX_W, 200));
    QCOMPARE(dialog_->fileName, path);
}

// A File gets the row's bytes written at the bad path, a Folder gets a directory of that name, and
// Missing leaves the path empty.
enum class BadFileKind { File, Folder, Missing };

} // namespace vorunda::test

// QTest data columns need a registered metatype, and Q_DECLARE_METATYPE must sit outside any
// namespace, hence the namespace is closed and reopened around it.
Q_DECLARE_METATYPE(vorunda::test::BadFileKind)

namespace vorunda::test {

void FileCommandsTest::unreadableFileIsReportedAndChangesNothing_data() {
    QTest::addColumn<BadFileKind>("kind");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("reason");
    // The truncated rows below are cut from this valid 40 x 30 bitmap: its first 20 bytes, then
    // its first half.
    const QByteArray valid = bitmapBytes(channelMixedPicture(40, 30));
    const QString notAPicture = QStringLiteral("画像ファイルとして読み取れません");
    QTest::newRow("zero-byte file") << BadFileKind::File << QByteArray() << notAPicture;
    QTest::newRow("text file named .bmp")
        << BadFileKind::File << QStringLiteral("これは絵ではありません。\n").toUtf8()
        << notAPicture;
    QTest::newRow("header cut short")
        << BadFileKind::File << valid.left(20) << QStringLiteral("画像の大きさを読み取れません");
    QTest::newRow("rows cut short") << BadFileKind::File << valid.left(valid.size() / 2)
                                    << QStringLiteral("途中で切れています");
    const QString tooLarge = QStringLiteral("大きすぎます");
    QTest::newRow("bitmap declares 100000 x 100000")
        << BadFileKind::File << bitmapHeaderClaiming(100000, 100000) << tooLarge;
    QTest::newRow("png declares 100000 x 100000")
        << BadFileKind::File << pngClaiming(100000, 100000) << tooLarge;
    QTest::newRow("png declares 30001 x 1")
        << BadFileKind::File << pngClaiming(30001, 1) << tooLarge;
    QTest::newRow("png declares 8000 x 8000")
        << BadFileKind::File << pngClaiming(8000, 8000) << tooLarge;
    QTest::newRow("folder") << BadFileKind::Folder << QByteArray() << QStringLiteral("フォルダー");
    QTest::newRow("missing file") << BadFileKind::Missing << QByteArray()
                                  << QStringLiteral("見つかりません");
}

void FileCommandsTest::unreadableFileIsReportedAndChangesNothing() {
    QFETCH(BadFileKind, kind);
    QFETCH(QByteArray, contents);
    QFETCH(QString, reason);
    // A picture opened and saved, so Save writes under that name.
    QImage picture = openMixedPicture(100, 100);
    const QString savedPath = folder_->filePath(QStringLiteral("saved.bmp"));
    QVERIFY(saveAs(savedPath, picture));
    QCOMPARE(prompts_->warnings, QStringList());
    const DialogState before = dialogState();

    const QString badPath = folder_->filePath(QStringLiteral("bad 画像.bmp"));
    if (kind == BadFileKind::File) {
        QVERIFY(writeBytes(badPath, contents));
    } else if (kind == BadFileKind::Folder) {
        QVERIFY(QDir(folder_->path()).mkdir(QStringLiteral("bad 画像.bmp")));
    }
    const OpenResult result = open(badPath);

    QVERIFY(result.outcome == OpenResult::Outcome::NotRead);
    QVERIFY(result.picture.isNull());
    QCOMPARE(prompts_->warnings.size(), 1);
    const QString message = prompts_->warnings[0];
    // The message names the bad path with native separators, followed by a general failure text
    // and then the reason from the row.
    QVERIFY2(message.contains(QDir::toNativeSeparators(badPath)), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("開けませんでした")), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    // A failed Open leaves the file name, the filter and the options exactly as the successful
    // Save As left them.
    QCOMPARE(dialogState(), before);

    // Save still writes to the saved file, never to the one that failed.
    picture.setPixel(10, 10, qRgb(0, 0, 255));
    QVERIFY(files_->Save(picture));
    QCOMPARE(readBytes(savedPath), bitmapBytes(picture));
    if (kind == BadFileKind::File) {
        // Only the File case has contents to compare; the folder and the missing path were never
        // files.
        QCOMPARE(readBytes(badPath), contents);
    }
}

void FileCommandsTest::cancelledOpenChangesNothing() {
    openMixedPicture(100, 100);
    const DialogState before = dialogState();

    // An empty optional answer acts as Cancel in the fake dialog.
    const OpenResult result = open(std::nullopt);

    QVERIFY(result.outcome == OpenResult::Outcome::NoChoice);
    QCOMPARE(prompts_->warnings, QStringList());
    QCOMPARE(dialogState(), before);
}

void FileCommandsTest::emptyFileNameReadsNothingAndStaysTheDialogsName() {
    openMixedPicture(40, 30);

    const OpenResult result = open(QString());

    QVERIFY(result.outcome == OpenResult::Outcome::EmptyName);
    QCOMPARE(prompts_->warnings, QStringList());
    // Unlike Cancel, an empty name clears the dialog's file name even though a picture was open
    // before.
    QCOMPARE(dialog_->fileName, QString());
}

void FileCommandsTest::saveAsWritesThePictureByteForByte() {
    openMixedPicture(400, 300);
    QImage picture = channelMixedPicture(BOX_W, BOX_H);
    picture.setPixel(10, 20, qRgb(0, 0, 255));
    const QString path = folder_->filePath(QStringLiteral("out.bmp"));

    QVERIFY(saveAs(path, picture));

    QCOMPARE(prompts_->warnings, QStringList());
    const FakePrompts::Asked& asked = prompts_->asked.back();
    QVERIFY(asked.save);
    // Save As proposes "title1" even though a file was opened just before; the opened name is not
    // offered.
    QCOMPARE(asked.proposedName, QStringLiteral("title1"));
    QCOMPARE(asked.nameFilters, SAVE_NAME_FILTERS);
    QCOMPARE(asked.filterIndex, 0);
    QVERIFY(asked.confirmOverwrite);
    // After Save As the options hold only the overwrite prompt flag.
    QCOMPARE(dialog_->options, CommonDialog1::OVERWRITE_PROMPT);
    QCOMPARE(readBytes(path), bitmapBytes(picture));
    QCOMPARE(dialog_->fileName, path);
}

void FileCommandsTest::saveAsAddsNoExtension() {
    openMixedPicture(10, 10);

    // The chosen name has no extension, and the file must be written under exactly that name.
    QVERIFY(saveAs(folder_->filePath(QStringLiteral("title1")), channelMixedPicture(10, 10)));

    QVERIFY(QFileInfo(folder_->filePath(QStringLiteral("title1"))).isFile());
    QVERIFY(!QFileInfo::exists(folder_->filePath(QStringLiteral("title1.bmp"))));
    QCOMPARE(dialog_->fileName, folder_->filePath(QStringLiteral("title1")));
}

void FileCommandsTest::cancelledSaveAsRestoresNameAndFilter() {
    const QString opened =
        makeFile(QStringLiteral("opened.bmp"), bitmapBytes(channelMixedPicture(9, 9)));
    QVERIFY(open(opened).outcome == OpenResult::Outcome::Read);
    // A filter set by hand, so the test can show that a cancelled Save As puts back whatever
    // filter was there before.
    dialog_->filter = QStringLiteral("Other (*.x)|*.x");
    const QStringList filesBefore = QDir(folder_->path()).entryList(QDir::Files);

    QVERIFY(!saveAs(std::nullopt, channelMixedPicture(9, 9)));

    QCOMPARE(dialog_->fileName, opened);
    QCOMPARE(dialog_->filter, QStringLiteral("Other (*.x)|*.x"));
    // The overwrite flag stays set after the cancel, as Save As set it when it showed the dialog.
    QCOMPARE(dialog_->options, CommonDialog1::OVERWRITE_PROMPT);
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), filesBefore);
    QCOMPARE(prompts_->warnings, QStringList());
}

void FileCommandsTest::failedSaveAsIsReportedAndRestoresName_data() {
    // Paths that cannot be written even by root.
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("parent is a regular file") << QStringLiteral("plain.txt/out.bmp");
    QTest::newRow("missing folder") << QStringLiteral("no such folder/out.bmp");
}

void FileCommandsTest::failedSaveAsIsReportedAndRestoresName() {
    QFETCH(QString, relativePath);
    // plain.txt is a regular file, so the "parent is a regular file" row can treat it as a folder.
    makeFile(QStringLiteral("plain.txt"), "plain text");
    QImage picture = openMixedPicture(50, 50);
    const QString savedPath = folder_->filePath(QStringLiteral("saved.bmp"));
    QVERIFY(saveAs(savedPath, picture));
    const QString badPath = folder_->filePath(relativePath);

    QVERIFY(!saveAs(badPath, picture));

    QCOMPARE(prompts_->warnings.size(), 1);
    QVERIFY2(prompts_->warnings[0].contains(QDir::toNativeSeparators(badPath)),
             qPrintable(prompts_->warnings[0]));
    QVERIFY2(prompts_->warnings[0].contains(QStringLiteral("保存できませんでした")),
             qPrintable(prompts_->warnings[0]));
    // The name goes back to the last successful save, and the filter stays as that save set it.
    QCOMPARE(dialog_->fileName, savedPath);
    QCOMPARE(dialog_->filter, SAVE_FILTER);
    QVERIFY(!QFileInfo::exists(badPath));

    // Save goes on writing where the last successful Save As wrote.
    picture.setPixel(1, 1, qRgb(0, 0, 255));
    QVERIFY(files_->Save(picture));
    QCOMPARE(readBytes(savedPath), bitmapBytes(picture));
}

void FileCommandsTest::failedSaveIsReportedAndChangesNothing_data() {
    QTest::addColumn<bool>("folderBecomesFile");
    QTest::newRow("parent is a regular file") << true;
    QTest::newRow("missing folder") << false;
}

void FileCommandsTest::failedSaveIsReportedAndChangesNothing() {
    QFETCH(bool, folderBecomesFile);
    QImage picture = openMixedPicture(50, 50);
    // Save As writes into sub first; the folder is then taken away so that the plain Save later
    // fails.
    QDir(folder_->path()).mkdir(QStringLiteral("sub"));
    const QString path = folder_->filePath(QStringLiteral("sub/out.bmp"));
    QVERIFY(saveAs(path, picture));
    QVERIFY(QFileInfo(path).isFile());
    // The folder goes away after Save As chose it.
    QVERIFY(QDir(folder_->filePath(QStringLiteral("sub"))).removeRecursively());
    if (folderBecomesFile) {
        // Recreating "sub" as a regular file makes the old path's parent a file rather than a
        // missing folder.
        makeFile(QStringLiteral("sub"), "plain text");
    }
    picture.setPixel(1, 1, qRgb(0, 0, 255));
    const DialogState before = dialogState();
    const size_t askedBefore = prompts_->asked.size();

    QVERIFY(!files_->Save(picture));

    // Save reuses the current name, so it shows no dialog, even when the write fails.
    QCOMPARE(prompts_->asked.size(), askedBefore);
    QCOMPARE(prompts_->warnings.size(), 1);
    QVERIFY2(prompts_->warnings[0].contains(QDir::toNativeSeparators(path)),
             qPrintable(prompts_->warnings[0]));
    QCOMPARE(dialogState(), before);
}

void FileCommandsTest::saveInterruptedMidwayLeavesFileAsItWas() {
    QImage picture = openMixedPicture(300, 300);
    const QString path = folder_->filePath(QStringLiteral("out.bmp"));
    QVERIFY(saveAs(path, picture));
    const QByteArray saved = readBytes(path);
    // The 300 x 300 bitmap is well over 100 000 bytes, so the 16 KB limit below cuts the write off
    // midway rather than before it starts.
    QVERIFY(saved.size() > 100'000);
    picture.setPixel(5, 5, qRgb(0, 0, 255));

    // The disk fills up after 16 KB: every write past it fails, as for root.
    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Past RLIMIT_FSIZE the kernel raises SIGXFSZ, which ends the process by default; with the
    // signal ignored, the write fails with an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 16 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = files_->Save(picture);
    // The limit and the handler are put back before any check, so a failed QCOMPARE does not leave
    // the rest of the run limited.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!written);
    QCOMPARE(prompts_->warnings.size(), 1);
    // The old file is still intact byte for byte, even though the new write failed partway
    // through.
    QCOMPARE(readBytes(path), saved);
    // Hidden files are listed too, so a temporary file left behind by the failed save would show
    // up here.
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("out.bmp"), QStringLiteral("picture.bmp")}));
}

void FileCommandsTest::saveOverwritesWithoutAsking() {
    QImage picture = openMixedPicture(50, 50);
    const QString path = folder_->filePath(QStringLiteral("out.bmp"));
    QVERIFY(saveAs(path, picture));
    const size_t askedBefore = prompts_->asked.size();
    picture.setPixel(7, 7, qRgb(0, 0, 255));

    QVERIFY(files_->Save(picture));

    QCOMPARE(prompts_->asked.size(), askedBefore);
    QCOMPARE(prompts_->warnings, QStringList());
    QCOMPARE(readBytes(path), bitmapBytes(picture));
    QCOMPARE(dialog_->fileName, path);
}

void FileCommandsTest::japanesePathWithSpaces() {
    // Spaces and Japanese characters in both the folder and the file names, for both Open and Save
    // As.
    QVERIFY(QDir(folder_->path()).mkpath(QStringLiteral("写真 フォルダ/保存 先")));
    const QImage picture = channelMixedPicture(120, 90);
    const QString opened =
        makeFile(QStringLiteral("写真 フォルダ/顔 の 絵.bmp"), bitmapBytes(picture));
    const OpenResult result = open(opened);
    QCOMPARE(prompts_->warnings, QStringList());
    QVERIFY(result.outcome == OpenResult::Outcome::Read);
    QCOMPARE(result.picture.convertToFormat(QImage::Format_RGB32), picture);
    QCOMPARE(dialog_->fileName, opened);

    // A name without an extension inside a nested folder; it is still written as a bitmap, under
    // exactly this name.
    const QString saved = folder_->filePath(QStringLiteral("写真 フォルダ/保存 先/新しい 絵"));
    QVERIFY(saveAs(saved, result.picture));

    QCOMPARE(prompts_->warnings, QStringList());
    QCOMPARE(readBytes(saved), bitmapBytes(picture));
    QCOMPARE(dialog_->fileName, saved);
}

// The dialog shows no working folder but the folder of the picture last
// opened or saved, with the proposal "title1" in it.
void FileCommandsTest::saveAsStartsInTheFolderOfTheLastPicture() {
    QVERIFY(QDir(folder_->path()).mkpath(QStringLiteral("opened/saved")));
    openMixedPicture(20, 20, QStringLiteral("opened/a.bmp"));
    QVERIFY(saveAs(folder_->filePath(QStringLiteral("opened/saved/b.bmp")),
                   channelMixedPicture(20, 20)));
    // The first Save As starts in the folder of the opened picture, not in the process's working
    // folder.
    QCOMPARE(prompts_->asked.back().folder, folder_->filePath(QStringLiteral("opened")));
    QCOMPARE(prompts_->asked.back().proposedName, QStringLiteral("title1"));

    // A cancelled Save As leaves the folder of the last save.
    QVERIFY(!saveAs(std::nullopt, channelMixedPicture(20, 20)));
    QVERIFY(!saveAs(std::nullopt, channelMixedPicture(20, 20)));
    // The successful save moved the start folder to opened/saved; two cancels in a row leave it
    // there.
    QCOMPARE(prompts_->asked.back().folder, folder_->filePath(QStringLiteral("opened/saved")));
}

void FileCommandsTest::cuttingALargerPictureAsksFirst_data() {
    QTest::addColumn<QByteArray>("existing"); // the file the save replaces
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sizes"); // in the question; empty: nothing asked
    // Builds a JPEG of the given stored size with the given orientation tag; orientation 6 shows
    // the picture turned a quarter, swapping width and height.
    const auto jpeg = [](int width, int height, int orientation) {
        JpegRecipe recipe;
        recipe.width = width;
        recipe.height = height;
        recipe.orientation = orientation;
        return encodeJpeg(recipe);
    };
    QTest::newRow("larger both ways") << bitmapBytes(channelMixedPicture(400, 300)) << "a.bmp"
                                      << "400 x 300";
    // One column more than the box's 213 is enough to ask: the question names 214 x 5.
    QTest::newRow("one column wider") << bitmapBytes(channelMixedPicture(BOX_W + 1, 5)) << "a.bmp"
                                      << "214 x 5";
    // A file of exactly 213 x 221 loses nothing, so nothing is asked.
    QTest::newRow("the box's size") << bitmapBytes(channelMixedPicture(BOX_W, BOX_H)) << "a.bmp"
                                    << "";
    QTest::newRow("smaller") << bitmapBytes(channelMixedPicture(10, 10)) << "a.bmp"
                             << "";
    QTest::newRow("PNG larger") << pngBytes(channelMixedPicture(BOX_W, BOX_H + 1)) << "a.png"
                                << "213 x 222";
    // Sizes as the picture is shown: turned, the box covers it, or not.
    QTest::newRow("JPEG lying on its side, shown upright in the box")
        << jpeg(BOX_H, BOX_W, 6) << "a.bmp"
        << "";
    // Stored as 213 x 221, shown turned as 221 x 213: wider than the 213-column box, so the
    // question names the turned size.
    QTest::newRow("JPEG upright, shown lying past the box") << jpeg(BOX_W, BOX_H, 6) << "a.bmp"
                                                            << "221 x 213";
    // A file that is not a picture has no size to compare, so it is replaced without a question.
    QTest::newRow("no picture") << QByteArray("text") << "a.bmp"
                                << "";
}

// Before a save replaces a picture file larger than what is saved, the user
// is told the sizes and may go back: then nothing is written.
void FileCommandsTest::cuttingALargerPictureAsksFirst() {
    QFETCH(QByteArray, existing);
    QFETCH(QString, name);
    QFETCH(QString, sizes);
    const QString path = makeFile(name, existing);
    QImage picture = channelMixedPicture(BOX_W, BOX_H);
    picture.setPixel(0, 0, qRgb(0, 0, 255));
    const QStringList filesBefore = QDir(folder_->path()).entryList(QDir::Files);

    // The first answer to the question is "go back".
    prompts_->overwriteAnswers.push_back(false);
    const bool savedWhenBack = saveAs(path, picture);

    QCOMPARE(prompts_->warnings, QStringList());
    if (sizes.isEmpty()) {
        QCOMPARE(prompts_->overwriteQuestions, QStringList());
        QVERIFY(savedWhenBack);
        // Nothing was asked, so the save went ahead and the old bytes were replaced.
        QVERIFY(readBytes(path) != existing);
        return;
    }
    QCOMPARE(prompts_->overwriteQuestions.size(), 1);
    const QString question = prompts_->overwriteQuestions[0];
    // The question names the existing file's size, the 213 x 221 being saved, the loss and the
    // path.
    QVERIFY2(question.contains(sizes) && question.contains(QStringLiteral("213 x 221")) &&
                 question.contains(QStringLiteral("失われます")) &&
                 question.contains(QDir::toNativeSeparators(path)),
             qPrintable(question));
    QVERIFY(!savedWhenBack);
    QCOMPARE(readBytes(path), existing);
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), filesBefore);
    // The dialog had no file before this save, and going back leaves it without one.
    QCOMPARE(dialog_->fileName, QString());

    // Told and agreed, the picture is written.
    prompts_->overwriteAnswers.push_back(true);
    QVERIFY(saveAs(path, picture));
    // The second save asks again, because the first answer was to go back.
    QCOMPARE(prompts_->overwriteQuestions.size(), 2);
    QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), picture);
}

// Agreed once, a file is not asked about again in the same run, even when
// it has grown meanwhile; going back asks again next time.
void FileCommandsTest::cutIsAskedOnceAFile() {
    const QByteArray large = bitmapBytes(channelMixedPicture(400, 300));
    const QString path = makeFile(QStringLiteral("large.bmp"), large);
    const QString other = makeFile(QStringLiteral("other.bmp"), large);
    QImage picture =
        openMixedPicture(400, 300, QStringLiteral("large.bmp")).copy(0, 0, BOX_W, BOX_H);

    // Traced: the first Save asks and gets "back" (false), the second asks and gets "agreed"
    // (true), so two questions are counted.
    prompts_->overwriteAnswers = {false, true};
    QVERIFY(!files_->Save(picture)); // Save under the name Open gave
    QVERIFY(files_->Save(picture));
    QCOMPARE(prompts_->overwriteQuestions.size(), 2);
    // The file is written large again, yet the next Save and Save As to this path ask nothing, and
    // the count stays at 2.
    QVERIFY(writeBytes(path, large));
    picture.setPixel(0, 0, qRgb(0, 0, 255));
    QVERIFY(files_->Save(picture));
    QVERIFY(saveAs(path, picture));
    QCOMPARE(prompts_->overwriteQuestions.size(), 2);
    QCOMPARE(readBytes(path), bitmapBytes(picture));

    // Another file is a question of its own.
    QVERIFY(saveAs(other, picture));
    // The other file has the same large contents but was never agreed to, so it brings a third
    // question.
    QCOMPARE(prompts_->overwriteQuestions.size(), 3);
}

} // namespace vorunda::test

// QTEST_MAIN makes the main function, with a QApplication so the bare QWidget parent can be
// created.
QTEST_MAIN(vorunda::test::FileCommandsTest)
#include "FileCommandsTest.moc"
