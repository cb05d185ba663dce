#include "CommandLine.h"

#include <QCommandLineParser>
#include <QStringList>

#include <algorithm>
#include <iterator>

#ifndef GUBRA_VERSION
#define GUBRA_VERSION "0"
#endif

namespace gubra {

namespace {

// Options that QApplication takes for itself, with and without a value.
constexpr const char* QtOptionsWithValue[] = {"-platform",        "-platformpluginpath",
                                              "-platformtheme",   "-plugin",
                                              "-qwindowgeometry", "-qwindowicon",
                                              "-qwindowtitle",    "-display",
                                              "-geometry",        "-style",
                                              "-stylesheet",      "-session"};
constexpr const char* QtFlags[] = {"-reverse", "-nograb", "-dograb", "-sync", "-widgetcount"};

bool Among(const QString& arg, const auto& names) {
    return std::any_of(std::begin(names), std::end(names),
                       [&](const char* n) { return arg == QLatin1String(n); });
}

void Print(std::FILE* f, const QString& text) {
    std::fputs(text.toUtf8().constData(), f);
}

} // namespace

int ParseCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
                     QString* gameFile) {
    QStringList args{QStringLiteral("gubra")};
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (Among(a, QtOptionsWithValue) && i + 1 < argc) {
            ++i;
            continue;
        }
        if (!Among(a, QtFlags)) args << a;
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Gubra – halma pro jednoho až čtyři hráče u jednoho počítače."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Vypíše tuto nápovědu a skončí."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Vypíše verzi programu a skončí."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("soubor"),
                                 QStringLiteral("Uložená hra (.gubra), která se otevře."),
                                 QStringLiteral("[soubor]"));
    // Qt's first line names the running program in English; ours is Czech.
    QString usage = parser.helpText();
    usage = QStringLiteral("Použití: gubra [volby] [soubor]") +
            usage.mid(usage.indexOf(QLatin1Char('\n')));
    usage.replace(QStringLiteral("Options:"), QStringLiteral("Volby:"));
    usage.replace(QStringLiteral("Arguments:"), QStringLiteral("Argumenty:"));

    if (!parser.parse(args)) {
        const QStringList unknown = parser.unknownOptionNames();
        QString why = parser.errorText();
        if (!unknown.isEmpty()) {
            const QString& name = unknown.first();
            why = QStringLiteral("neznámá volba '") +
                  (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name +
                  QLatin1Char('\'');
        }
        Print(err, QStringLiteral("gubra: ") + why + QLatin1Char('\n') + usage);
        return 2;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        Print(err, QStringLiteral("gubra: nečekaný argument '") + files[1] + QStringLiteral("'\n") +
                       usage);
        return 2;
    }
    if (parser.isSet(help)) {
        Print(out, usage);
        return 0;
    }
    if (parser.isSet(version)) {
        Print(out, QStringLiteral("gubra " GUBRA_VERSION "\n"));
        return 0;
    }
    if (gameFile && !files.isEmpty()) *gameFile = files.first();
    return -1;
}

} // namespace gubra
