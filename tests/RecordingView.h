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

class RecordingView : public PlayerView {
  public:
    std::deque<MessageButton> answers;
    std::vector<std::string> messages;   // "kind: text"
    std::vector<std::string> events;     // moves, places, resignations, end
    std::vector<std::string> boardDraws; // "x y p" drawn into the board image
    CursorShape cursor = CursorShape::Arrow;
    int paints = 0;
    std::array<std::string, 5> names{};

    MessageButton ShowMessage(MessageKind kind, const std::string& text) override {
        messages.push_back(std::string(KindName(kind)) + ": " + text);
        if (answers.empty()) return MessageButton::OK;
        const MessageButton b = answers.front();
        answers.pop_front();
        return b;
    }
    void SetCursorShape(CursorShape shape) override { cursor = shape; }
    std::vector<std::string> titles; // every title shown, in order
    int helps = 0;
    void ShowHelp() override { ++helps; }
    void ShowTitle(const std::string& title) override { titles.push_back(title); }
    void DrawCell(int x, int y, Surface surface, int player) override {
        if (surface == Surface::BoardImage)
            boardDraws.push_back(std::to_string(x) + " " + std::to_string(y) + " " +
                                 std::to_string(player));
    }
    void Paint() override { ++paints; }
    void SetPlayerNames(const std::array<std::string, 5>& n) override { names = n; }
    std::string PlayerName(int player) override { return names[player]; }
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
