// The settings file as the user's disk may hand it over: each kind of node in
// its place, or beside it where a lock was once kept. Every one is read at
// once, gives the defaults unless it is a good file, lets a choice hold for
// the session, and is written only when it is a regular file or nothing;
// whatever else is there stays as it was.

#include "keep/Settings.h"

#include "tests/keep/HostileNodes.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace vorunda::test {

namespace {

const QString KEY = QStringLiteral("preview/shown");

struct Place {
    QString folder;
    QString file; // the settings file
};

struct SettingsCase {
    const char* name;
    std::function<bool(const Place&)> make; // false: cannot be made here
    bool readsFalse;                        // the file says false; else the default, true
    bool written;                           // the choice reaches the file
    QString watched;                        // a node that must stay as it was
};

const QByteArray SAYS_FALSE = "[preview]\nshown=false\n";

bool otherHostLock(const Place& place) {
    return writeBytes(place.file + QStringLiteral(".lock"),
                      "4242\nvorunda\nsome-other-host\n00000000-0000-0000-0000-000000000000\n");
}

const SettingsCase CASES[] = {
    {"missing", [](const Place&) { return true; }, false, true, {}},
    {"saysFalse", [](const Place& p) { return writeBytes(p.file, SAYS_FALSE); }, true, true, {}},
    {"garbage",
     [](const Place& p) {
         static const char bytes[] = "\0\xff[=\n=x\n[]\nshown\n[preview]\nshown=maybe\n";
         return writeBytes(p.file, QByteArray(bytes, sizeof bytes - 1));
     },
     false,
     true,
     {}},
    {"fifo", [](const Place& p) { return makeFifo(p.file); }, false, false, "file"},
    {"folder", [](const Place& p) { return makeFolder(p.file); }, false, false, "file"},
    {"hugeSparse",
     [](const Place& p) { return makeSparse(p.file, qint64(1) << 32); },
     false,
     true,
     {}},
    {"danglingLink",
     [](const Place& p) { return makeLink(p.file, p.folder + QStringLiteral("/nowhere")); }, false,
     false, "file"},
    {"linkToFifo",
     [](const Place& p) {
         return makeFifo(p.folder + QStringLiteral("/fifo")) &&
                makeLink(p.file, p.folder + QStringLiteral("/fifo"));
     },
     false, false, "fifo"},
    {"linkToDevice",
     [](const Place& p) {
         return makeDevice(p.folder + QStringLiteral("/device")) &&
                makeLink(p.file, p.folder + QStringLiteral("/device"));
     },
     false, false, "device"},
    {"linkToGoodFile",
     [](const Place& p) {
         return writeBytes(p.folder + QStringLiteral("/real.conf"), SAYS_FALSE) &&
                makeLink(p.file, p.folder + QStringLiteral("/real.conf"));
     },
     true, true, "file"},
    {"lockIsFolder", [](const Place& p) { return makeFolder(p.file + QStringLiteral(".lock")); },
     false, true, "file.lock"},
    {"lockIsFifo", [](const Place& p) { return makeFifo(p.file + QStringLiteral(".lock")); }, false,
     true, "file.lock"},
    {"lockOfOtherHost", otherHostLock, false, true, "file.lock"},
};

class SettingsFileTest : public testing::TestWithParam<SettingsCase> {};

QString watchedPath(const Place& place, const QString& watched) {
    if (watched == QStringLiteral("file")) {
        return place.file;
    }
    if (watched == QStringLiteral("file.lock")) {
        return place.file + QStringLiteral(".lock");
    }
    return place.folder + u'/' + watched;
}

TEST_P(SettingsFileTest, readAtOnceHeldForTheSessionWrittenOnlyInPlaceOfAFile) {
    const SettingsCase& kind = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Place place{folder.path(), folder.filePath(QStringLiteral("vorunda.conf"))};
    if (!kind.make(place)) {
        GTEST_SKIP() << "cannot make this node here (a device needs root)";
    }
    const QString watched = kind.watched.isEmpty() ? QString() : watchedPath(place, kind.watched);
    const mode_t watchedKind = watched.isEmpty() ? 0 : nodeKind(watched);
    const qint64 sizeBefore = QFileInfo(place.file).size();

    const bool atStart = !kind.readsFalse;
    const bool chosen = !atStart;
    QElapsedTimer clock;
    clock.start();
    Settings settings(place.file);
    EXPECT_EQ(settings.flag(KEY, true), atStart);
    EXPECT_EQ(settings.setFlag(KEY, chosen), kind.written);
    EXPECT_EQ(settings.flag(KEY, true), chosen) << "the choice holds for the session";
    EXPECT_LT(clock.elapsed(), 1000);

    EXPECT_EQ(Settings(place.file).flag(KEY, true), kind.written ? chosen : atStart)
        << "what the next run reads";
    if (!watched.isEmpty()) {
        EXPECT_EQ(nodeKind(watched), watchedKind) << "the node at " << qPrintable(watched);
    }
    if (!kind.written) {
        EXPECT_EQ(QFileInfo(place.file).size(), sizeBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Nodes, SettingsFileTest, testing::ValuesIn(CASES), CaseName());

// The settings of the last writer stay whole when two programs write at once,
// and other choices in the file are carried over.
TEST(SettingsTest, aWriteKeepsTheOtherChoicesAndTheFileStaysWhole) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("sub/vorunda.conf"));
    Settings first(file);
    first.setFlag(QStringLiteral("other/choice"), true);
    Settings second(file);
    second.setFlag(KEY, false);
    const Settings next(file);
    EXPECT_TRUE(next.flag(QStringLiteral("other/choice"), false));
    EXPECT_FALSE(next.flag(KEY, true));
}

// A file larger than the bound is no settings file, even a real one.
TEST(SettingsTest, aFileOverTheBoundGivesTheDefaults) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("vorunda.conf"));
    ASSERT_TRUE(writeBytes(file, SAYS_FALSE + QByteArray(Settings::MAX_BYTES, '\n')));
    EXPECT_TRUE(Settings(file).flag(KEY, true));
    ASSERT_TRUE(writeBytes(file, SAYS_FALSE));
    EXPECT_FALSE(Settings(file).flag(KEY, true));
}

} // namespace

} // namespace vorunda::test
