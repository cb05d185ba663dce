// Message boxes and a colour picker that answer from a script, for widget
// tests without a person.
#pragma once

#include "ColourPicker.h"
#include "MessageBoxes.h"
#include "RecordingView.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gubra::test {

class ScriptedBoxes : public MessageBoxes {
  public:
    std::deque<MessageButton> answers; // OK once the script runs out
    std::vector<std::string> shown;
    // Called as each box shows, while it is up.
    std::function<void(const QString&)> whileShown;
    MessageButton Show(MessageKind kind, const QString& text, QWidget*) override {
        shown.push_back(std::string(KindName(kind)) + ": " + text.toStdString());
        if (whileShown) whileShown(text);
        if (answers.empty()) return MessageButton::OK;
        const MessageButton b = answers.front();
        answers.pop_front();
        return b;
    }
    // File names to answer the save and open dialogs with; an empty name,
    // or none left, cancels.
    std::deque<QString> files;
    std::vector<QString> fileDialogs; // "save: proposed" or "open: folder"
    std::optional<QString> SaveGameName(QWidget*, const QString& proposed) override {
        fileDialogs.push_back(QStringLiteral("save: ") + proposed);
        return NextFile();
    }
    std::optional<QString> OpenGameName(QWidget*, const QString& folder) override {
        fileDialogs.push_back(QStringLiteral("open: ") + folder);
        return NextFile();
    }

    // Answers to the join dialog, in order; none left cancels.
    std::deque<JoinRequest> joins;
    int joinDialogs = 0;
    // What the dialog was last filled with.
    JoinRequest proposedJoin;
    std::optional<JoinRequest> JoinGame(QWidget*, const JoinRequest& proposed) override {
        ++joinDialogs;
        proposedJoin = proposed;
        if (joins.empty()) return std::nullopt;
        const JoinRequest r = joins.front();
        joins.pop_front();
        return r;
    }

    // Answers to "Založit stůl…", in order; none left cancels.
    std::deque<TableRequest> tables;
    std::optional<TableRequest> OpenTable(QWidget*, const TableRequest&) override {
        if (tables.empty()) return std::nullopt;
        const TableRequest t = tables.front();
        tables.pop_front();
        return t;
    }

  private:
    std::optional<QString> NextFile() {
        if (files.empty()) return std::nullopt;
        const QString f = files.front();
        files.pop_front();
        if (f.isEmpty()) return std::nullopt;
        return f;
    }
};

class ScriptedPicker : public ColourPicker {
  public:
    std::deque<std::optional<Colour>> answers;
    int calls = 0;
    std::vector<Colour> opened; // the colour each pick opened on
    std::optional<Colour> Pick(QWidget*, Colour current) override {
        ++calls;
        opened.push_back(current);
        if (answers.empty()) return std::nullopt;
        const auto c = answers.front();
        answers.pop_front();
        return c;
    }
};

} // namespace gubra::test
