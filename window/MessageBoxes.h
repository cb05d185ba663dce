// Modal message boxes of the three kinds and the file dialogs for saved
// games, behind an interface so tests answer them without a screen.
#pragma once

#include "JoinDialog.h"
#include "PlayerView.h"
#include "TableDialog.h"

#include <QString>

#include <optional>
#include <string>

class QWidget;

namespace gubra {

class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    // `text` is phrased already; a "\n" breaks its line.
    virtual MessageButton Show(MessageKind kind, const QString& text, QWidget* parent) = 0;
    // The file to save a game in, or nothing when the player cancels;
    // `proposed` is the folder or file offered first.
    virtual std::optional<QString> SaveGameName(QWidget* /*parent*/, const QString& /*proposed*/) {
        return std::nullopt;
    }
    // The saved game to open, or nothing when the player cancels.
    virtual std::optional<QString> OpenGameName(QWidget* /*parent*/, const QString& /*folder*/) {
        return std::nullopt;
    }
    // Where and how to join a network game, or nothing when he cancels.
    virtual std::optional<JoinRequest> JoinGame(QWidget* /*parent*/,
                                                const JoinRequest& /*proposed*/) {
        return std::nullopt;
    }
    // How a table opened at a server is laid out, or nothing when he cancels.
    virtual std::optional<TableRequest> OpenTable(QWidget* /*parent*/,
                                                  const TableRequest& /*proposed*/) {
        return std::nullopt;
    }
};

// QMessageBox: fixed caption and icon per kind, "OK" (Enter) and "Storno"
// (Esc, or closing the box) buttons, centred on the screen of the window.
class QtMessageBoxes : public MessageBoxes {
  public:
    MessageButton Show(MessageKind kind, const QString& text, QWidget* parent) override;
    std::optional<QString> SaveGameName(QWidget* parent, const QString& proposed) override;
    std::optional<QString> OpenGameName(QWidget* parent, const QString& folder) override;
    std::optional<JoinRequest> JoinGame(QWidget* parent, const JoinRequest& proposed) override {
        return AskJoin(parent, proposed);
    }
    std::optional<TableRequest> OpenTable(QWidget* parent, const TableRequest& proposed) override {
        return AskTable(parent, proposed);
    }
};

} // namespace gubra
