// The statistics' side of the main window: counting a finished game, the
// file in the data folder, and the window that shows them.
#include "Language.h"
#include "Languages.h"
#include "NetworkGame.h"
#include "Placement.h"
#include "Settings.h"
#include "StatisticsWindow.h"
#include "TGubraForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace gubra {

namespace {

// Far more than years of games; a larger file is no statistics file.
constexpr qint64 MaxStatisticsBytes = 4 << 20;

// A standard name is counted by its seat, whatever the language it was in.
constexpr std::string_view StandardKey = "#";

} // namespace

QString TGubraForm::StatisticsFile() const {
    if (!options_.statisticsFile.isEmpty()) return options_.statisticsFile;
    return DataPath(QStringLiteral("statistics.txt"));
}

Statistics TGubraForm::LoadStatistics() const {
    QFile file(StatisticsFile());
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxStatisticsBytes) return {};
    const QByteArray text = file.readAll();
    return Statistics::Read(std::string_view(text.constData(), std::size_t(text.size())));
}

void TGubraForm::StoreStatistics(const Statistics& statistics) {
    QDir().mkpath(QFileInfo(StatisticsFile()).absolutePath());
    QSaveFile file(StatisticsFile());
    const std::string text = statistics.Write();
    if (!(file.open(QIODevice::WriteOnly) &&
          file.write(text.data(), qint64(text.size())) == qint64(text.size()) && file.commit()))
        boxes_.Show(MessageKind::Information, tr("Statistiku se nepodařilo uložit."), this);
}

void TGubraForm::CountFinishedGame() {
    Statistics statistics = LoadStatistics();
    FinishedGame game = FinishedGameOf(flow_, [this](int p) {
        const std::string name = flow_.PlayerName(p);
        for (const Language& l : Languages)
            if (name == StandardNameIn(l.code, p).toStdString()) {
                std::string key(StandardKey);
                key += char('0' + p);
                return key;
            }
        return name;
    });
    // A seat that the host's computer played for a while: the game was its
    // player's, its place and moves were not, nor was he a computer.
    const bool joined = networkGame_ && network_ && !HostingNow();
    const std::vector<TurnFlow::SeatResult> results = flow_.Results();
    for (std::size_t i = 0; joined && i < results.size() && i < game.seats.size(); ++i)
        if (network_->StoodInThisGame(results[i].player)) {
            game.seats[i].stoodIn = true;
            game.seats[i].computer = false;
        }
    statistics.Count(game);
    StoreStatistics(statistics);
    if (statistics_ && statistics_->isVisible()) ShowStatistics();
}

void TGubraForm::ShowStatistics() {
    if (!statistics_) {
        statistics_ = new StatisticsWindow(this);
        connect(statistics_, &StatisticsWindow::resetAsked, this, [this] {
            if (boxes_.Show(MessageKind::Confirmation, tr("Opravdu vynulovat statistiku?"), this) !=
                MessageButton::OK)
                return;
            StoreStatistics({});
            ShowStatistics();
        });
    }
    statistics_->Show(LoadStatistics(), [](const std::string& key) {
        if (key.size() == 2 && key[0] == StandardKey[0] && key[1] >= '1' && key[1] <= '4')
            return StandardNameIn(CurrentLanguage(), key[1] - '0');
        return QString::fromStdString(key);
    });
    if (!statistics_->isVisible()) PlaceBeside(*this, *statistics_);
    statistics_->show();
    statistics_->raise();
}

} // namespace gubra
