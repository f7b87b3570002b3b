#include "files/replay.h"

#include <cctype>
#include <cstdio>
#include <utility>

#include "files/file_io.h"
#include "files/match_record.h"
#include "rules/bitboard.h"
#include "rules/bitboard_kernels.h"

namespace dolmaro {
namespace {

constexpr std::size_t kWthorHeaderSize = 16;
constexpr std::size_t kWthorGameSize = 68;
constexpr std::size_t kWthorMovesOffset = 8;
constexpr std::size_t kWthorMoveSlots = 60;

std::uint32_t ReadUint32(std::string_view bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[offset + i]);
    return value;
}

std::uint8_t ByteAt(std::string_view bytes, std::size_t offset) { return static_cast<std::uint8_t>(bytes[offset]); }

// A byte as the message shows it: itself when printable, else \xNN.
std::string Shown(char c) {
    if (c >= 0x21 && c <= 0x7e) return std::string(1, c);
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
    return text;
}

bool HasWthorShape(std::string_view bytes) {
    if (bytes.size() < kWthorHeaderSize) return false;
    const std::uint64_t games = ReadUint32(bytes, 4);
    const std::uint8_t boardSize = ByteAt(bytes, 12);
    return (boardSize == 0 || boardSize == 8) && bytes.size() == kWthorHeaderSize + games * kWthorGameSize;
}

bool EndsWith(const std::string& path, std::string_view wanted) {
    if (path.size() < wanted.size()) return false;
    std::string extension = path.substr(path.size() - wanted.size());
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == wanted;
}

// A match record begins with its side to move; a transcript with a letter.
bool BeginsWithNumber(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && (text[first] == '-' || text[first] == '+' ||
                                               (text[first] >= '0' && text[first] <= '9'));
}

// Replays from RED's and GREEN's discs, the blocked cells and the side to
// move.
ReplayOutcome ReplayFrom(std::uint64_t red, std::uint64_t green, std::uint64_t blocked, bool redToMove,
                         std::span<const std::uint8_t> moves);

// The same from a board: a cell that holds neither disc is blocked.
ReplayOutcome ReplayFromBoard(const Board& board, Colour sideToMove, std::span<const std::uint8_t> moves) {
    const Bitboards cells = ToBitboards(board, RED);
    const std::uint64_t blocked = ~(cells.own | cells.opp | cells.empty);
    return ReplayFrom(cells.own, cells.opp, blocked, sideToMove == RED, moves);
}

// The moves of one WTHOR game record, or an error naming the game and move.
std::string ParseWthorMoves(std::string_view record, std::size_t gameNumber, RecordedGame& game) {
    bool finished = false;
    for (std::size_t slot = 0; slot < kWthorMoveSlots; ++slot) {
        const int code = ByteAt(record, kWthorMovesOffset + slot);
        if (code == 0) {
            finished = true;
            continue;
        }
        const std::string where = "game " + std::to_string(gameNumber) + ", move " + std::to_string(slot + 1);
        if (finished) return where + ": a move after the end of the game";
        const int row = code / 10 - 1;
        const int column = code % 10 - 1;
        if (row < 0 || row > 7 || column < 0 || column > 7) {
            return where + ": byte " + std::to_string(code) + " is not a square";
        }
        game.moves.push_back(static_cast<std::uint8_t>(column + 8 * row));
    }
    return {};
}

// The squares of one transcript line, or an error naming the position.
std::string ParseTranscriptLine(std::string_view line, RecordedGame& game) {
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        const char letter = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        const char digit = i + 1 < line.size() ? line[i + 1] : '\0';
        if (letter < 'a' || letter > 'h' || digit < '1' || digit > '8') {
            std::string shown = Shown(c);
            if (digit != '\0') shown += Shown(digit);
            return "column " + std::to_string(i + 1) + ": '" + shown + "' is not a square";
        }
        game.moves.push_back(static_cast<std::uint8_t>((letter - 'a') + 8 * (digit - '1')));
        i += 2;
    }
    return {};
}

}  // namespace

GameFile ParseWthor(std::string_view bytes) {
    GameFile file;
    if (bytes.size() < kWthorHeaderSize) {
        file.error = "not a WTHOR file: " + std::to_string(bytes.size()) + " bytes, shorter than its 16-byte header";
        return file;
    }
    const std::uint64_t announced = ReadUint32(bytes, 4);
    const std::uint8_t boardSize = ByteAt(bytes, 12);
    if (boardSize != 0 && boardSize != 8) {
        file.error = "not an 8x8 WTHOR file (board size " + std::to_string(boardSize) + ")";
        return file;
    }
    const std::uint64_t expected = kWthorHeaderSize + announced * kWthorGameSize;
    if (bytes.size() != expected) {
        file.error = "malformed WTHOR file: the header announces " + std::to_string(announced) + " games (" +
                     std::to_string(expected) + " bytes) but the file has " + std::to_string(bytes.size()) +
                     " bytes";
        return file;
    }
    file.games.resize(announced);
    for (std::size_t index = 0; index < announced; ++index) {
        const std::string_view record = bytes.substr(kWthorHeaderSize + index * kWthorGameSize, kWthorGameSize);
        RecordedGame& game = file.games[index];
        game.recordedBlackDiscs = ByteAt(record, 6);
        game.moves.reserve(kWthorMoveSlots);
        file.error = ParseWthorMoves(record, index + 1, game);
        if (!file.ok()) {
            file.error = "malformed WTHOR file: " + file.error;
            file.games.clear();
            return file;
        }
    }
    return file;
}

GameFile ParseTranscript(std::string_view text) {
    GameFile file;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        RecordedGame game;
        const std::string error = ParseTranscriptLine(line, game);
        if (!error.empty()) {
            file.error = "malformed transcript: line " + std::to_string(lineNumber) + ", " + error;
            file.games.clear();
            return file;
        }
        if (!game.moves.empty()) file.games.push_back(std::move(game));
    }
    return file;
}

std::string TranscriptText(std::span<const std::uint8_t> moves) {
    std::string text;
    text.reserve(2 * moves.size());
    for (const std::uint8_t square : moves) {
        const std::string name = SquareName(square % 8, square / 8);
        text += static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        text += name[1];
    }
    return text;
}

GameFile ReadGameFile(const std::string& path) {
    GameFile file;
    const std::optional<std::string> bytes = ReadWholeFile(path, &file.error);
    if (!bytes) return file;
    if (EndsWith(path, ".wtb") || HasWthorShape(*bytes)) return ParseWthor(*bytes);
    if (EndsWith(path, ".position") || BeginsWithNumber(*bytes)) return ParseMatchRecordGame(*bytes);
    return ParseTranscript(*bytes);
}

GameFile ParseMatchRecordGame(std::string_view text) {
    GameFile file;
    const std::optional<MatchRecordContent> record = ParseMatchRecord(text, &file.error);
    if (!record) {
        file.error = "malformed match record: " + file.error;
        return file;
    }
    RecordedGame game;
    game.start = RecordedGame::Start{record->startBoard, record->startSide};
    for (const MoveRecord& move : record->moves) game.moves.push_back(static_cast<std::uint8_t>(SquareIndex(move.column, move.row)));
    file.games.push_back(std::move(game));
    return file;
}

ReplayOutcome ReplayGame(std::span<const std::uint8_t> moves) {
    Game opening;
    SetOpeningLayout(opening, 0);
    return ReplayFromBoard(opening.board, opening.sideToMove, moves);
}

ReplayOutcome ReplayGame(const RecordedGame& game) {
    if (!game.start) return ReplayGame(game.moves);
    return ReplayFromBoard(game.start->board, game.start->sideToMove, game.moves);
}

namespace {

ReplayOutcome ReplayFrom(std::uint64_t red, std::uint64_t green, std::uint64_t blocked, bool redToMove,
                         std::span<const std::uint8_t> moves) {
    using bits::Bit;
    std::uint64_t mover = redToMove ? red : green;
    std::uint64_t other = redToMove ? green : red;
    auto pass = [&] {
        std::swap(mover, other);
        redToMove = !redToMove;
    };
    ReplayOutcome outcome;
    for (std::size_t index = 0; index < moves.size(); ++index) {
        const int square = moves[index];
        const std::uint64_t empty = ~(mover | other | blocked);
        std::uint64_t legal = LegalMoveMask(mover, other, empty);
        if (legal == 0) {
            pass();
            legal = LegalMoveMask(mover, other, empty);
        }
        if (square > 63 || (legal & Bit(square)) == 0) {
            outcome.illegalMove = static_cast<int>(index) + 1;
            outcome.illegalSquare = square;
            break;
        }
        const std::uint64_t flipped = FlippedDiscs(mover, other, square);
        mover |= flipped | Bit(square);
        other ^= flipped;
        pass();
    }
    const std::uint64_t empty = ~(mover | other | blocked);
    outcome.ended = outcome.illegalMove == 0 && LegalMoveMask(mover, other, empty) == 0 &&
                    LegalMoveMask(other, mover, empty) == 0;
    outcome.red = bits::PopCount(redToMove ? mover : other);
    outcome.green = bits::PopCount(redToMove ? other : mover);
    outcome.empty = 64 - outcome.red - outcome.green;
    return outcome;
}

}  // namespace

int WthorBlackScore(int blackDiscs, int whiteDiscs) {
    const int empty = 64 - blackDiscs - whiteDiscs;
    if (blackDiscs > whiteDiscs) return blackDiscs + empty;
    if (blackDiscs == whiteDiscs) return blackDiscs + empty / 2;
    return blackDiscs;
}

}  // namespace dolmaro
