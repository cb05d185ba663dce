// The statistics' side of the main window: counting a finished game, the
// file in the data folder, and the window that shows them.
#include "Language.h"
#include "Languages.h"
#include "Placement.h"
#include "Settings.h"
#include "StatisticsView.h"
#include "StatisticsWindow.h"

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

StatisticsView::StatisticsView(QWidget& window, MessageBoxes& boxes, TurnFlow& flow, QString file)
    : QObject(&window), window_(window), boxes_(boxes), flow_(flow), file_(std::move(file)) {}

QString StatisticsView::File() const {
    if (!file_.isEmpty()) return file_;
    return DataPath(QStringLiteral("statistics.txt"));
}

Statistics StatisticsView::Load() const {
    QFile file(File());
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxStatisticsBytes) return {};
    const QByteArray text = file.readAll();
    return Statistics::Read(std::string_view(text.constData(), std::size_t(text.size())));
}

void StatisticsView::Store(const Statistics& statistics) {
    QDir().mkpath(QFileInfo(File()).absolutePath());
    QSaveFile file(File());
    const std::string text = statistics.Write();
    if (!(file.open(QIODevice::WriteOnly) &&
          file.write(text.data(), qint64(text.size())) == qint64(text.size()) && file.commit()))
        boxes_.Show(MessageKind::Information, tr("Statistiku se nepodařilo uložit."), &window_);
}

void StatisticsView::CountFinishedGame(const std::function<bool(int)>& stoodIn) {
    Statistics statistics = Load();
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
    const std::vector<TurnFlow::SeatResult> results = flow_.Results();
    for (std::size_t i = 0; stoodIn && i < results.size() && i < game.seats.size(); ++i)
        if (stoodIn(results[i].player)) {
            game.seats[i].stoodIn = true;
            game.seats[i].computer = false;
        }
    statistics.Count(game);
    Store(statistics);
    if (panel_ && panel_->isVisible()) Show();
}

void StatisticsView::Show() {
    if (!panel_) {
        panel_ = new StatisticsWindow(&window_);
        connect(panel_, &StatisticsWindow::resetAsked, this, [this] {
            if (boxes_.Show(MessageKind::Confirmation, tr("Opravdu vynulovat statistiku?"),
                            &window_) != MessageButton::OK)
                return;
            Store({});
            Show();
        });
    }
    panel_->Show(Load(), [](const std::string& key) {
        if (key.size() == 2 && key[0] == StandardKey[0] && key[1] >= '1' && key[1] <= '4')
            return StandardNameIn(CurrentLanguage(), key[1] - '0');
        return QString::fromStdString(key);
    });
    if (!panel_->isVisible()) PlaceBeside(window_, *panel_);
    panel_->show();
    panel_->raise();
}

} // namespace gubra
