// The translations: every text of the code is translated, nothing new or
// unfinished is waiting (lupdate does not run at build time, so this test
// runs it on a copy), every translation keeps its placeholders, line breaks
// and access letter, and the Czech texts are exactly the recorded ones.
#include "Strength.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// One message of a .ts file. An empty type means a finished translation.
struct Entry {
    QString context, source, translation, type;
};

// Relies on the order within a .ts file: a context's name comes before its messages, and the
// source before the translation, which completes the entry. A file that cannot be opened gives an
// empty list, and a reader error ends the loop with the entries read so far.
QList<Entry> ReadTs(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QXmlStreamReader xml(&f);
    QList<Entry> entries;
    QString context;
    Entry e;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            e = Entry{context, {}, {}, {}};
        } else if (xml.name() == QLatin1String("source")) {
            e.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // Must be read before the text: readElementText moves on to the end tag, where the
            // attributes are gone.
            e.type = xml.attributes().value(QLatin1String("type")).toString();
            e.translation = xml.readElementText();
            entries << e;
        }
    }
    return entries;
}

QString Source(const char* relative) {
    return QStringLiteral(GUBRA_SOURCE_DIR "/") + QString::fromUtf8(relative);
}

// entryList gives bare names, so the directory is put in front again. A missing directory gives an
// empty list, which callers have to check for themselves.
QStringList TranslationFiles() {
    QStringList files;
    for (const QString& name : QDir(Source("translations")).entryList({"gubra_*.ts"}))
        files << Source("translations") + QLatin1Char('/') + name;
    return files;
}

// What a translation must keep of its source.
QStringList Marks(const QString& text) {
    // Placeholders are sorted because a translation may reorder them; repeated ones stay. The two
    // counts are added after sorting to keep their places: "%2 of %1" with one line break and no
    // access letter gives %1, %2, 1, 0.
    QStringList marks;
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    for (const auto& m : placeholder.globalMatch(text)) marks << m.captured();
    marks.sort();
    marks << QString::number(text.count(QLatin1Char('\n')));
    marks << QString::number(text.count(QLatin1Char('&')));
    return marks;
}

// Turns each run of white space into one space, so a text wrapped over several lines can be found
// as one line.
QString Simplified(QString text) {
    return text.simplified();
}

} // namespace

class TranslationsTest : public QObject {
    Q_OBJECT

  private slots:
    void noTextIsNewMissingOrUnfinished() {
        const QStringList files = TranslationFiles();
        QVERIFY(!files.isEmpty());
        QTemporaryDir scratch;
        for (const QString& file : files) {
            const QString copy = scratch.filePath(QFileInfo(file).fileName());
            // The script updates the file it is given, so it gets a copy and the source tree stays
            // unchanged.
            QVERIFY(QFile::copy(file, copy));
            QProcess lupdate;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("LUPDATE"), QStringLiteral(GUBRA_LUPDATE));
            lupdate.setProcessEnvironment(env);
            lupdate.start(QStringLiteral("bash"), {Source("scripts/lupdate.sh"), copy});
            // False after two minutes or if bash cannot be started; the exit code means something
            // only after this.
            QVERIFY(lupdate.waitForFinished(120000));
            QVERIFY2(lupdate.exitCode() == 0, lupdate.readAllStandardError().constData());
            const QList<Entry> before = ReadTs(file), after = ReadTs(copy);
            QSet<QString> a, b;
            // The context is part of the key, so the same text used in two contexts counts as two.
            for (const Entry& e : before) a << e.context + QLatin1Char('|') + e.source;
            for (const Entry& e : after) b << e.context + QLatin1Char('|') + e.source;
            // Both differences are printed first, because a failing QCOMPARE leaves the function
            // without naming the texts.
            for (const QString& s : b - a) qWarning("new in the code: %s", qPrintable(s));
            for (const QString& s : a - b) qWarning("no longer in the code: %s", qPrintable(s));
            QCOMPARE(b, a);
            for (const Entry& e : before) {
                // Any type attribute fails, not only "unfinished".
                QVERIFY2(e.type.isEmpty() && !e.translation.isEmpty(),
                         qPrintable(QStringLiteral("unfinished: ") + e.source));
                QVERIFY2(Marks(e.source) == Marks(e.translation),
                         qPrintable(e.source + QStringLiteral(" → ") + e.translation));
            }
        }
    }

    void czechTextsAreTheRecordedOnes() {
        QFile fixture(Source("tests/texts_cs.txt"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QSet<QString> recorded;
        QString resource;
        for (const QString& line : QString::fromUtf8(fixture.readAll()).split(QLatin1Char('\n'))) {
            if (line.isEmpty()) continue;
            if (line.startsWith(QLatin1Char('#'))) {
                // A "# resources/" line opens a section for that file, and mid(2) cuts "# " off to
                // leave its path. Any other line with # returns to the plain section, whose lines
                // are source texts.
                resource = line.startsWith(QLatin1String("# resources/")) ? line.mid(2) : QString();
                continue;
            }
            if (resource.isEmpty()) {
                // The fixture has one text per line, so a line break inside a text is written as a
                // backslash and n.
                recorded << QString(line).replace(QLatin1String("\\n"), QLatin1String("\n"));
                continue;
            }
            QFile file(Source(resource.toUtf8().constData()));
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Only the file's text is simplified, so a recorded line must itself have single
            // spaces and none at its ends.
            QVERIFY2(Simplified(QString::fromUtf8(file.readAll())).contains(line),
                     qPrintable(resource + QStringLiteral(": ") + line));
        }
        QSet<QString> sources;
        // The Czech texts are the sources of the messages, not their translations. The set merges
        // those that occur in several files or contexts.
        for (const QString& file : TranslationFiles())
            for (const Entry& e : ReadTs(file)) sources << e.source;
        for (const QString& s : sources - recorded) qWarning("not recorded: %s", qPrintable(s));
        for (const QString& s : recorded - sources) qWarning("not in the code: %s", qPrintable(s));
        QCOMPARE(sources, recorded);
    }

    // The table of strengths names each strength in English too: the same
    // words as the translation.
    void strengthNamesAgreeWithTheTranslation() {
        QHash<QString, QString> english;
        for (const Entry& e : ReadTs(Source("translations/gubra_en.ts")))
            if (e.context == QLatin1String("Strength")) english[e.source] = e.translation;
        // Rows that are not offered need no translation. A caption missing from the file gives an
        // empty string and so fails against any English name.
        for (const gubra::StrengthRow& row : gubra::Strengths)
            if (row.offered)
                QCOMPARE(english.value(QString::fromUtf8(row.caption)),
                         QString::fromUtf8(row.english));
    }
};

// No display is needed. The include below supplies the meta-object code for a Q_OBJECT class
// defined in a .cpp file.
QTEST_GUILESS_MAIN(TranslationsTest)
#include "TranslationsTest.moc"
