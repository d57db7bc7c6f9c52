// Files named from outside the File menu: the file the command line names,
// the arguments Qt may see, and the one local file a drag carries.

#include "files/OutsideFile.h"

#include <QDir>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <vector>

namespace vorunda::test {

// Each test pairs a _data slot with a slot of the same name: QtTest runs the second once per row
// that the first adds, fetching that row's columns by name.
class OutsideFileTest : public QObject {
    Q_OBJECT

private slots:
    void fileFromCommandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file"); // empty: none
        // Only the first argument is the program's name; the rows use it so that the arguments
        // after it are the ones being judged.
        const QString program = QStringLiteral("vorunda");
        QTest::newRow("no file") << QStringList{program} << QString();
        // Relative names are resolved against the "/home/user" folder that the test passes in, not
        // against the process's working folder.
        QTest::newRow("relative") << QStringList{program, "picture.bmp"}
                                  << QStringLiteral("/home/user/picture.bmp");
        QTest::newRow("absolute, first of two")
            << QStringList{program, "/tmp/a.bmp", "/tmp/b.bmp"} << QStringLiteral("/tmp/a.bmp");
        // "../pictures/./a.bmp" from /home/user goes up to /home, so the result is
        // /home/pictures/a.bmp with no "." or ".." left.
        QTest::newRow("dots cleaned") << QStringList{program, "../pictures/./a.bmp"}
                                      << QStringLiteral("/home/pictures/a.bmp");
        QTest::newRow("unknown option skipped")
            << QStringList{program, "--verbose", "a.bmp"} << QStringLiteral("/home/user/a.bmp");
        QTest::newRow("name after --")
            << QStringList{program, "--", "-a.bmp"} << QStringLiteral("/home/user/-a.bmp");
        QTest::newRow("only --") << QStringList{program, "--"} << QString();
        // An empty argument is passed over rather than taken as the base folder itself, so the
        // next argument is the file.
        QTest::newRow("empty argument names nothing")
            << QStringList{program, "", "a.bmp"} << QStringLiteral("/home/user/a.bmp");
        QTest::newRow("japanese with spaces")
            << QStringList{program, "写真 フォルダ/顔 の 絵.bmp"}
            << QStringLiteral("/home/user/写真 フォルダ/顔 の 絵.bmp");
    }

    void fileFromCommandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        const std::optional<QString> named =
            vorunda::fileFromCommandLine(arguments, QStringLiteral("/home/user"));
        // The two comparisons together tell "no file" apart from a file whose name is empty, which
        // value_or alone would mix up.
        QCOMPARE(named.value_or(QString()), file);
        QCOMPARE(named.has_value(), !file.isEmpty());
    }

    // Qt has taken its own options out: any other argument before "--" that
    // starts with "-" is no option of the program's, and is reported.
    void unknownOption_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("option"); // empty: none
        const QString program = QStringLiteral("vorunda");
        // Only the first argument before "--" that begins with "-" is reported; plain names and
        // the program's name never are.
        QTest::newRow("a file") << QStringList{program, "a.bmp"} << QString();
        QTest::newRow("no argument") << QStringList{program} << QString();
        QTest::newRow("a name that looks like an option")
            << QStringList{program, "-odd-name.bmp"} << QStringLiteral("-odd-name.bmp");
        QTest::newRow("after a file")
            << QStringList{program, "a.bmp", "--verbose"} << QStringLiteral("--verbose");
        QTest::newRow("a lone dash") << QStringList{program, "-"} << QStringLiteral("-");
        QTest::newRow("the first of two")
            << QStringList{program, "-x", "-y"} << QStringLiteral("-x");
        QTest::newRow("names after --")
            << QStringList{program, "--", "-odd-name.bmp", "--"} << QString();
        // "-y" stands after "--", so it counts as a name and only "-x" is reported.
        QTest::newRow("before --, not after")
            << QStringList{program, "-x", "--", "-y"} << QStringLiteral("-x");
    }

    void unknownOption() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, option);
        const std::optional<QString> unknown = vorunda::unknownOption(arguments);
        QCOMPARE(unknown.value_or(QString()), option);
        QCOMPARE(unknown.has_value(), !option.isEmpty());
        if (unknown) {
            const QString message = vorunda::unknownOptionMessage(*unknown);
            // The message quotes the option and shows it written after "--", so a file whose name
            // begins with "-" can still be opened that way.
            QVERIFY2(message.contains("'" + option + "'"), qPrintable(message));
            QVERIFY2(message.contains("vorunda -- " + option), qPrintable(message));
            QVERIFY(message.endsWith('\n'));
        }
    }

    // Qt takes its own options wherever they stand among the arguments it
    // sees: it sees none after "--", and those name files, whatever they look
    // like.
    void argumentsAfterDoubleDashAreFiles_data() {
        QTest::addColumn<QStringList>("arguments");
        // The number of leading argv entries handed to Qt: those before the first "--", which the
        // rows show with -display kept away from Qt.
        QTest::addColumn<int>("forQt");
        QTest::addColumn<QString>("file"); // empty: none
        QTest::newRow("no --") << QStringList{"vorunda", "a.bmp"} << 2
                               << QStringLiteral("/home/user/a.bmp");
        QTest::newRow("Qt option after --") << QStringList{"vorunda", "--", "-display", "f.bmp"}
                                            << 1 << QStringLiteral("/home/user/-display");
        QTest::newRow("Qt option before --") << QStringList{"vorunda", "-reverse", "--", "-reverse"}
                                             << 2 << QStringLiteral("/home/user/-reverse");
        // With forQt of 1, the rows expect argumentsAfterQt to keep the first "--". Then the file
        // code sees {"vorunda", "--", "--"} and takes the second one as a name; without it, the
        // row would match "only --" and give no file.
        QTest::newRow("second -- is a name")
            << QStringList{"vorunda", "--", "--"} << 1 << QStringLiteral("/home/user/--");
        QTest::newRow("only --") << QStringList{"vorunda", "--"} << 1 << QString();
    }

    void argumentsAfterDoubleDashAreFiles() {
        QFETCH(QStringList, arguments);
        QFETCH(int, forQt);
        QFETCH(QString, file);
        // bytes owns the local-encoded copies and must outlive argv, whose pointers point into
        // those copies.
        std::vector<QByteArray> bytes;
        std::vector<const char*> argv;
        for (const QString& argument : arguments) {
            bytes.push_back(argument.toLocal8Bit());
        }
        // Pointers are taken only after bytes is complete, in a loop of their own.
        for (const QByteArray& argument : bytes) {
            argv.push_back(argument.constData());
        }
        const int argc = int(argv.size());

        // argv.data() stands in for main()'s argv; argc is its length with no trailing null entry.
        QCOMPARE(vorunda::argumentsForQt(argc, argv.data()), forQt);
        // As main() puts them together: what Qt left of its share (here all of
        // it, as the rows give Qt no option it takes), then the rest.
        const QStringList given =
            arguments.mid(0, forQt) + vorunda::argumentsAfterQt(argc, argv.data());
        const std::optional<QString> named =
            vorunda::fileFromCommandLine(given, QStringLiteral("/home/user"));
        QCOMPARE(named.value_or(QString()), file);
    }

    // Only one local file is taken, whether it can be read or not. "%1" stands
    // for a folder in which folder.bmp is a folder.
    void droppedFile_data() {
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("file"); // empty: none
        QTest::newRow("one file") << QStringList{"file://%1/picture.bmp"} << QString()
                                  << QStringLiteral("%1/picture.bmp");
        // "localhost" counts as this machine, but the "otherhost" row below is refused even though
        // its path is the same.
        QTest::newRow("one file on localhost") << QStringList{"file://localhost%1/picture.bmp"}
                                               << QString() << QStringLiteral("%1/picture.bmp");
        // A missing file is still taken, because the drag code only names the file and does not
        // open it.
        QTest::newRow("missing file") << QStringList{"file://%1/missing.bmp"} << QString()
                                      << QStringLiteral("%1/missing.bmp");
        QTest::newRow("two files") << QStringList{"file://%1/picture.bmp", "file://%1/second.bmp"}
                                   << QString() << QString();
        QTest::newRow("web address")
            << QStringList{"https://example.org/picture.bmp"} << QString() << QString();
        QTest::newRow("file on another host")
            << QStringList{"file://otherhost%1/picture.bmp"} << QString() << QString();
        // folder.bmp is made as a folder in droppedFile, so a name ending in .bmp is not enough to
        // be taken.
        QTest::newRow("folder") << QStringList{"file://%1/folder.bmp"} << QString() << QString();
        // Plain text holding a path is never taken; only a URL list can name a file.
        QTest::newRow("text naming a file")
            << QStringList{} << QStringLiteral("%1/picture.bmp") << QString();
    }

    void droppedFile() {
        QFETCH(QStringList, urls);
        QFETCH(QString, text);
        QFETCH(QString, file);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The folder.bmp folder is made fresh in each row's own temporary folder, so no row sees
        // another row's files.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder.bmp")));
        QMimeData data;
        QList<QUrl> dragged;
        for (const QString& url : urls) {
            // A web address names no folder of ours.
            dragged << QUrl(url.contains(QLatin1String("%1")) ? url.arg(folder.path()) : url);
        }
        // The "text naming a file" row sets no URL list at all, so data holds text and nothing
        // else.
        if (!dragged.isEmpty()) {
            data.setUrls(dragged);
        }
        if (!text.isEmpty()) {
            data.setText(text.arg(folder.path()));
        }

        const std::optional<QString> taken = vorunda::droppedFile(data);

        QCOMPARE(taken.has_value(), !file.isEmpty());
        if (taken) {
            // The expected path is filled in with the same temporary folder as the URLs, so the
            // two can match exactly.
            QCOMPARE(*taken, file.arg(folder.path()));
        }
    }
};

} // namespace vorunda::test

QTEST_MAIN(vorunda::test::OutsideFileTest)
#include "OutsideFileTest.moc"
