#include "tournament/wthor_writer.h"

#include <ctime>

#include "files/replay.h"
#include "tournament/openings.h"

namespace dolmaro {
namespace {

constexpr std::size_t kMoveSlots = 60;

void PutUint16(std::string& bytes, unsigned value) {
    bytes += static_cast<char>(value & 0xff);
    bytes += static_cast<char>(value >> 8 & 0xff);
}

void PutUint32(std::string& bytes, std::uint32_t value) {
    PutUint16(bytes, value & 0xffff);
    PutUint16(bytes, value >> 16);
}

int BlackScore(const GameRecord& game) {
    if (game.forfeit) return game.forfeit->side == RED ? 0 : 64;
    return WthorBlackScore(game.redDiscs, game.greenDiscs);
}

}  // namespace

std::string WthorGameBytes(const GameRecord& game) {
    std::string bytes;
    PutUint16(bytes, 0);
    PutUint16(bytes, 0);
    PutUint16(bytes, 0);
    bytes += static_cast<char>(BlackScore(game));
    bytes += static_cast<char>(BlackScore(game));
    const MoveHistory history = StartFromOpening(game.openingMoves + game.moves).game.moveHistory;
    for (std::size_t slot = 0; slot < kMoveSlots; ++slot) {
        const bool played = slot < history.size();
        bytes += static_cast<char>(played ? 10 * (history[slot].row + 1) + history[slot].column + 1 : 0);
    }
    return bytes;
}

std::string WthorHeaderBytes(std::size_t games, const WthorFileInfo& info) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(info.created);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    const int year = utc.tm_year + 1900;
    std::string bytes;
    bytes += static_cast<char>(year / 100);
    bytes += static_cast<char>(year % 100);
    bytes += static_cast<char>(utc.tm_mon + 1);
    bytes += static_cast<char>(utc.tm_mday);
    PutUint32(bytes, static_cast<std::uint32_t>(games));
    PutUint16(bytes, 0);
    PutUint16(bytes, static_cast<unsigned>(info.gameYear != 0 ? info.gameYear : year));
    bytes += static_cast<char>(8);
    bytes += static_cast<char>(0);
    bytes += static_cast<char>(info.depth);
    bytes += static_cast<char>(0);
    return bytes;
}

std::string WthorBytes(const std::vector<GameRecord>& games, const WthorFileInfo& info) {
    std::string bytes = WthorHeaderBytes(games.size(), info);
    for (const GameRecord& game : games) bytes += WthorGameBytes(game);
    return bytes;
}

}  // namespace dolmaro
