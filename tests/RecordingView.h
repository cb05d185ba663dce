// A PlayerView for tests: answers message boxes from a script (OK when the
// script is empty) and records what the player would have seen.
#pragma once

#include "PlayerView.h"

#include <deque>
#include <string>
#include <vector>

namespace gubra::test {

inline const char* KindName(MessageKind kind) {
    return kind == MessageKind::Confirmation  ? "confirm"
           : kind == MessageKind::Information ? "info"
                                              : "plain";
}

// A message as the tests name it: its kind, what it says and its data.
inline std::string Describe(const Message& m) {
    static const char* const what[] = {"end game?",        "quit?", "resigns?", "resigned", "place",
                                       "place, game over", "about"};
    std::string s = std::string(KindName(KindOf(m.what))) + ": " + what[int(m.what)];
    // Appended piece by piece: g++ 12 at -O3 warns about " " + std::string
    // with a memcpy overlap it imagines.
    if (m.player) (s += ' ') += std::to_string(m.player);
    if (!m.name.empty()) (s += ' ') += m.name;
    if (m.place) (s += ' ') += std::to_string(m.place);
    return s;
}

class RecordingView : public PlayerView {
  public:
    std::deque<MessageButton> answers;
    std::vector<std::string> messages;   // as Describe names them
    std::vector<std::string> events;     // moves, places, resignations, end
    std::vector<std::string> boardDraws; // "x y p" drawn into the board image
    CursorShape cursor = CursorShape::Arrow;
    int paints = 0;

    std::vector<std::string> titleAtMessage; // the title while each message was shown
    MessageButton ShowMessage(const Message& message) override {
        messages.push_back(Describe(message));
        titleAtMessage.push_back(titles.empty() ? "" : titles.back());
        if (answers.empty()) return MessageButton::OK;
        const MessageButton b = answers.front();
        answers.pop_front();
        return b;
    }
    void SetCursorShape(CursorShape shape) override { cursor = shape; }
    std::vector<std::string> titles; // every title shown, in order: the name to move, or "-"
    int helps = 0;
    void ShowHelp() override { ++helps; }
    void ShowTitle(int player, const std::string& name) override {
        titles.push_back(player ? name : "-");
    }
    void DrawCell(int x, int y, Surface surface, int player) override {
        if (surface == Surface::BoardImage)
            boardDraws.push_back(std::to_string(x) + " " + std::to_string(y) + " " +
                                 std::to_string(player));
    }
    void Paint() override { ++paints; }
    int selectionMarks = 0;
    void DrawSelectionMark(int, int) override { ++selectionMarks; }
    void MoveMade(int player, const MoveRecord& m) override {
        events.push_back("move " + std::to_string(player) + " " + std::to_string(m.FromX) + " " +
                         std::to_string(m.FromY) + " " + std::to_string(m.ToX) + " " +
                         std::to_string(m.ToY));
    }
    void PlaceTaken(int player, int place) override {
        events.push_back("place " + std::to_string(player) + " " + std::to_string(place));
    }
    void Resigned(int player) override { events.push_back("resign " + std::to_string(player)); }
    void GameOver() override { events.push_back("over"); }
};

} // namespace gubra::test
