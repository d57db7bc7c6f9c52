// The copy of a changed picture and the copies left by ended programs: the
// copy on disk is always a whole picture, goes when asked, stays when its
// program ends; programs never take each other's copies; and a left copy is a
// file like any other, so a damaged or hostile one is passed over safely.

#include "keep/UnsavedCopy.h"

#include "keep/LeftPicture.h"
#include "reader/PictureReader.h"
#include "tests/keep/HostileNodes.h"
#include "tests/support/BoxSize.h"
#include "tests/support/PictureConversions.h"
#include "tests/support/TestPictures.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace vorunda::test {

namespace {

const QSize BOX(BOX_W, BOX_H);
const QString SOURCE = QStringLiteral("/home/ユーザー/絵 1.bmp");

QImage coloured(int shade) {
    return filledImage(BOX_W, BOX_H, makeColor(shade, 255 - shade, 40));
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                  QDir::NoDotAndDotDot);
}

// The picture of the copy as the next start reads it.
PictureRead readBack(const UnsavedCopy& copy) {
    return readPicture(copy.files().picture(), BOX);
}

class UnsavedCopyTest : public testing::Test {
protected:
    QTemporaryDir root;
    QString folder = root.filePath(QStringLiteral("state/unsaved"));
};

TEST_F(UnsavedCopyTest, keepsThePictureAndItsNameUntilRemoved) {
    UnsavedCopy copy(folder);
    copy.finish();
    EXPECT_FALSE(QFileInfo::exists(folder)) << "nothing is made before there is a copy";

    copy.keep(distinctPicture(), SOURCE);
    copy.finish();
    const PictureRead kept = readBack(copy);
    ASSERT_TRUE(kept.ok()) << qPrintable(kept.failure);
    EXPECT_EQ(differingPixels(kept.picture, distinctPicture()), 0);
    QFile name(copy.files().sourceName());
    ASSERT_TRUE(name.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(name.readAll()), SOURCE);
    const QFileInfo folderInfo(folder);
    EXPECT_FALSE(folderInfo.permission(QFile::ReadOther) || folderInfo.permission(QFile::ReadGroup))
        << "the copies are the user's alone";

    copy.keep(coloured(1), QString()); // a pasted picture has no name
    copy.remove();                     // overtakes it
    copy.finish();
    EXPECT_EQ(entries(folder), QStringList{QFileInfo(copy.files().lock()).fileName()})
        << "only the lock stays while the program runs";
}

// Reads racing the writes find the copy whole every time: one of the pictures
// kept, never a mixture or a part of one.
TEST_F(UnsavedCopyTest, everyReadFindsAWholePicture) {
    const std::vector<QImage> pictures{coloured(10), coloured(120), distinctPicture()};
    UnsavedCopy copy(folder);
    copy.keep(pictures[0], SOURCE);
    copy.finish();
    for (int round = 0; round < 60; ++round) {
        copy.keep(pictures[round % pictures.size()], SOURCE);
        const PictureRead read = readBack(copy);
        ASSERT_TRUE(read.ok()) << "round " << round << ": " << qPrintable(read.failure);
        EXPECT_TRUE(std::any_of(
            pictures.begin(), pictures.end(),
            [&](const QImage& picture) { return differingPixels(read.picture, picture) == 0; }))
            << "round " << round;
    }
}

// The copy outlives its program; the next start finds it, claims it, and
// after discard nothing of it is left.
TEST_F(UnsavedCopyTest, theCopyStaysForTheNextStart) {
    {
        UnsavedCopy copy(folder);
        copy.keep(distinctPicture(), SOURCE);
    }
    const QStringList left = leftCopies(folder);
    ASSERT_EQ(left.size(), 1);
    const std::unique_ptr<LeftPicture> claimed = LeftPicture::claim(folder, left[0], BOX);
    ASSERT_TRUE(claimed);
    EXPECT_EQ(differingPixels(claimed->picture(), distinctPicture()), 0);
    EXPECT_EQ(claimed->sourceName(), SOURCE);
    EXPECT_FALSE(LeftPicture::claim(folder, left[0], BOX)) << "claimed once at a time";
    claimed->discard();
    EXPECT_TRUE(leftCopies(folder).isEmpty());
}

// Two programs at once, and one that ends: only the ended one's copy is left,
// the living one's is neither listed nor claimable, newest first.
TEST_F(UnsavedCopyTest, programsNeverTakeEachOthersCopies) {
    UnsavedCopy living(folder);
    living.keep(coloured(1), SOURCE);
    living.finish();
    auto ended = std::make_unique<UnsavedCopy>(folder);
    ended->keep(coloured(2), QString());
    ended->finish();
    EXPECT_TRUE(leftCopies(folder).isEmpty());
    const QString livingCopy = living.files().copy;
    EXPECT_FALSE(LeftPicture::claim(folder, livingCopy, BOX));

    auto older = std::make_unique<UnsavedCopy>(folder);
    older->keep(coloured(3), QString());
    older->finish();
    const QString olderPicture = older->files().picture();
    older.reset();
    QFile olderFile(olderPicture);
    ASSERT_TRUE(olderFile.open(QIODevice::Append));
    ASSERT_TRUE(olderFile.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                      QFileDevice::FileModificationTime));
    olderFile.close();
    const QString endedCopy = ended->files().copy;
    ended.reset();
    EXPECT_EQ(leftCopies(folder), (QStringList{endedCopy, QFileInfo(olderPicture).baseName()}));
    const std::unique_ptr<LeftPicture> claimed = LeftPicture::claim(folder, endedCopy, BOX);
    ASSERT_TRUE(claimed);
    EXPECT_EQ(differingPixels(claimed->picture(), coloured(2)), 0);
    EXPECT_TRUE(claimed->sourceName().isEmpty());
}

// A program killed leaves its lock file; one killed with no copy leaves only
// that. The next start clears those away, and offers the copy.
TEST_F(UnsavedCopyTest, whatKilledProgramsLeftIsClearedAway) {
    ASSERT_TRUE(makeCopyFolder(folder));
    const CopyFiles killedWithCopy{folder, QStringLiteral("copy-00000000000000a1")};
    const CopyFiles killedBare{folder, QStringLiteral("copy-00000000000000b2")};
    ASSERT_TRUE(writeBytes(killedWithCopy.lock(), {}));
    ASSERT_TRUE(distinctPicture().save(killedWithCopy.picture(), "png"));
    ASSERT_TRUE(writeBytes(killedBare.lock(), {}));
    ASSERT_TRUE(writeBytes(killedBare.sourceName(), "x"));
    ASSERT_TRUE(writeBytes(killedBare.picture() + QStringLiteral(".Ab12Cd"), "half a pic"));
    UnsavedCopy living(folder); // its lock, held, without a picture yet
    living.keep(coloured(5), QString());
    living.finish();
    living.remove();
    living.finish();
    const QString notOurs = folder + QStringLiteral("/holiday.png");
    ASSERT_TRUE(writeBytes(notOurs, "mine"));

    EXPECT_EQ(leftCopies(folder), QStringList{killedWithCopy.copy});
    QStringList expected{
        QFileInfo(killedWithCopy.lock()).fileName(), QFileInfo(killedWithCopy.picture()).fileName(),
        QFileInfo(living.files().lock()).fileName(), QStringLiteral("holiday.png")};
    expected.sort();
    EXPECT_EQ(entries(folder), expected);
}

// What a user's disk may hold in the place of a left copy's files. Each is
// passed over, or its name ignored, within a second; nothing that is not a
// regular file is removed or replaced.
struct LeftCase {
    const char* name;
    std::function<bool(const CopyFiles&)> make; // the copy's files, all but the lock
    bool offered;                               // the picture is offered, nameless
    QString watched;                            // a node that must stay as it was
};

bool goodPicture(const CopyFiles& files) {
    return distinctPicture().save(files.picture(), "png");
}

QByteArray pngFile(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "png");
    return bytes;
}

const LeftCase LEFT_CASES[] = {
    {"truncated",
     [](const CopyFiles& f) {
         return writeBytes(f.picture(), pngFile(distinctPicture()).left(900));
     },
     false,
     {}},
    {"damagedByte",
     [](const CopyFiles& f) {
         QByteArray bytes = pngFile(distinctPicture());
         bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x40);
         return writeBytes(f.picture(), bytes);
     },
     false,
     {}},
    {"notAPicture", [](const CopyFiles& f) { return writeBytes(f.picture(), "hello"); }, false, {}},
    {"hugeSparse",
     [](const CopyFiles& f) { return makeSparse(f.picture(), qint64(1) << 32); },
     false,
     {}},
    {"pictureIsFifo", [](const CopyFiles& f) { return makeFifo(f.picture()); }, false, "picture"},
    {"pictureIsFolder", [](const CopyFiles& f) { return makeFolder(f.picture()); }, false,
     "picture"},
    {"pictureLinksToDevice",
     [](const CopyFiles& f) {
         return makeDevice(f.folder + QStringLiteral("/device")) &&
                makeLink(f.picture(), f.folder + QStringLiteral("/device"));
     },
     false, "device"},
    {"pictureLinksToGoodPicture",
     [](const CopyFiles& f) {
         return distinctPicture().save(f.folder + QStringLiteral("/elsewhere.png"), "png") &&
                makeLink(f.picture(), f.folder + QStringLiteral("/elsewhere.png"));
     },
     false, "picture"},
    {"nameIsFifo", [](const CopyFiles& f) { return goodPicture(f) && makeFifo(f.sourceName()); },
     true, "name"},
    {"nameIsHuge",
     [](const CopyFiles& f) { return goodPicture(f) && makeSparse(f.sourceName(), 1 << 30); },
     true,
     {}},
    {"nameNotUtf8",
     [](const CopyFiles& f) { return goodPicture(f) && writeBytes(f.sourceName(), "/a/\xff.bmp"); },
     true,
     {}},
    {"nameWithNewline",
     [](const CopyFiles& f) {
         return goodPicture(f) && writeBytes(f.sourceName(), "/a.bmp\n- Vorunda");
     },
     true,
     {}},
    {"lockIsFifo", [](const CopyFiles& f) { return goodPicture(f) && makeFifo(f.lock()); }, false,
     "lock"},
    {"lockIsFolder", [](const CopyFiles& f) { return goodPicture(f) && makeFolder(f.lock()); },
     false, "lock"},
};

class LeftCopyTest : public testing::TestWithParam<LeftCase> {};

QString watchedPath(const CopyFiles& files, const QString& watched) {
    if (watched == QStringLiteral("picture")) {
        return files.picture();
    }
    if (watched == QStringLiteral("name")) {
        return files.sourceName();
    }
    if (watched == QStringLiteral("lock")) {
        return files.lock();
    }
    return files.folder + u'/' + watched;
}

TEST_P(LeftCopyTest, passedOverSafely) {
    const LeftCase& kind = GetParam();
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("unsaved"));
    ASSERT_TRUE(makeCopyFolder(folder));
    const CopyFiles files{folder, QStringLiteral("copy-0123456789abcdef")};
    if (!kind.make(files)) {
        GTEST_SKIP() << "cannot make this node here (a device needs root)";
    }
    const QString watched = kind.watched.isEmpty() ? QString() : watchedPath(files, kind.watched);
    const mode_t watchedKind = watched.isEmpty() ? 0 : nodeKind(watched);

    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<LeftPicture> claimed;
    for (const QString& copy : leftCopies(folder)) {
        claimed = LeftPicture::claim(folder, copy, BOX);
    }
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(claimed != nullptr, kind.offered);
    if (claimed) {
        EXPECT_EQ(differingPixels(claimed->picture(), distinctPicture()), 0);
        EXPECT_TRUE(claimed->sourceName().isEmpty());
        claimed->discard();
    }
    if (!watched.isEmpty()) {
        EXPECT_EQ(nodeKind(watched), watchedKind) << "the node at " << qPrintable(watched);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LeftCopyTest, testing::ValuesIn(LEFT_CASES), CaseName());

// A copy cannot be kept where the folder cannot be: nothing is written, and
// the program goes on.
TEST(UnsavedCopyPlaceTest, aFolderThatCannotBeMadeKeepsNothing) {
    QTemporaryDir root;
    const QString blocker = root.filePath(QStringLiteral("state"));
    ASSERT_TRUE(makeFifo(blocker));
    UnsavedCopy copy(blocker + QStringLiteral("/unsaved"));
    copy.keep(distinctPicture(), SOURCE);
    copy.finish();
    EXPECT_EQ(nodeKind(blocker), mode_t(S_IFIFO));
    EXPECT_TRUE(leftCopies(blocker + QStringLiteral("/unsaved")).isEmpty());
}

} // namespace

} // namespace vorunda::test
