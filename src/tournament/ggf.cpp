#include "tournament/ggf.h"

#include "common/text_format.h"
#include "files/replay.h"
#include "tournament/openings.h"

namespace dolmaro {
namespace {

constexpr std::string_view kCells = "-*O";  // empty, black, white

char CellChar(Colour c) { return c == RED ? '*' : c == GREEN ? 'O' : '-'; }

// "2024-05-01T12:34:56Z" as "2024.05.01_12:34:56.UTC"; other text as it is.
std::string GgfDate(const std::string& iso) {
    if (iso.size() != 20 || iso[10] != 'T' || iso[19] != 'Z') return iso;
    std::string date = iso.substr(0, 19);
    date[4] = date[7] = '.';
    date[10] = '_';
    return date + ".UTC";
}

std::string GgfResult(const GameRecord& game) {
    if (game.forfeit) {
        const bool onTime = game.forfeit->reason.rfind("time", 0) == 0;
        return std::string(game.forfeit->side == RED ? "-64.00" : "+64.00") + (onTime ? ":t" : ":r");
    }
    return FormatText("%+d.00", 2 * WthorBlackScore(game.redDiscs, game.greenDiscs) - 64);
}

// Property values must not hold brackets.
std::string Bare(std::string text) {
    for (char& c : text) {
        if (c == '[' || c == ']') c = ' ';
    }
    return text;
}

// The cells and colours of a history, with a pass before each move of the
// side that just moved.
std::vector<int> MovesWithPasses(const MoveHistory& history) {
    std::vector<int> moves;
    Colour expected = RED;
    for (const MoveRecord& record : history) {
        if (record.colour != expected) moves.push_back(kGgfPass);
        moves.push_back(SquareIndex(record.column, record.row));
        expected = static_cast<Colour>(-record.colour);
    }
    return moves;
}

// The properties of one game: NAME[value] pairs between "(;" and ";)".
struct Property {
    std::string name;
    std::string value;
};

std::optional<std::vector<Property>> Properties(std::string_view game, std::string& error) {
    std::vector<Property> properties;
    std::size_t at = 0;
    while (at < game.size()) {
        const std::size_t open = game.find('[', at);
        if (open == std::string_view::npos) break;
        const std::size_t close = game.find(']', open);
        if (close == std::string_view::npos) {
            error = "a value without its closing ]";
            return std::nullopt;
        }
        std::string name;
        for (std::size_t i = at; i < open; ++i) {
            if (game[i] >= 'A' && game[i] <= 'Z') name += game[i];
        }
        properties.push_back({name, std::string(game.substr(open + 1, close - open - 1))});
        at = close + 1;
    }
    return properties;
}

bool ReadBoard(const std::string& value, GgfGame& game) {
    std::string cells;
    for (const char c : value.substr(value.find_first_not_of(' '))) {
        if (c != ' ') cells += c;
    }
    if (cells.size() != 1 + 64 + 1 || cells[0] != '8' || (cells.back() != '*' && cells.back() != 'O')) return false;
    for (int i = 0; i < 64; ++i) {
        const std::size_t kind = kCells.find(cells[1 + i]);
        if (kind == std::string_view::npos) return false;
        game.board[i] = kind == 1 ? RED : kind == 2 ? GREEN : EMPTY;
    }
    game.sideToMove = cells.back() == '*' ? RED : GREEN;
    return true;
}

bool ReadMove(const std::string& value, GgfGame& game) {
    const std::string square = value.substr(0, value.find('/'));
    if (square == "PA" || square == "pa") {
        game.moves.push_back(kGgfPass);
        return true;
    }
    const GameFile parsed = ParseTranscript(square);
    if (!parsed.ok() || parsed.games.size() != 1 || parsed.games[0].moves.size() != 1) return false;
    game.moves.push_back(parsed.games[0].moves[0]);
    return true;
}

std::optional<GgfGame> ReadGame(std::string_view text, std::string& error) {
    const std::optional<std::vector<Property>> properties = Properties(text, error);
    if (!properties) return std::nullopt;
    GgfGame game;
    bool hasBoard = false;
    for (const Property& p : *properties) {
        if (p.name == "PC") game.place = p.value;
        else if (p.name == "DT") game.date = p.value;
        else if (p.name == "PB") game.black = p.value;
        else if (p.name == "PW") game.white = p.value;
        else if (p.name == "TI") game.timeControl = p.value;
        else if (p.name == "RE") game.result = p.value;
        else if (p.name == "BO" && !(hasBoard = ReadBoard(p.value, game))) error = "bad board BO[" + p.value + "]";
        else if ((p.name == "B" || p.name == "W") && !ReadMove(p.value, game)) error = "bad move " + p.name + "[" + p.value + "]";
        if (!error.empty()) return std::nullopt;
    }
    if (!hasBoard) {
        error = "no board (BO)";
        return std::nullopt;
    }
    return game;
}

}  // namespace

GgfGame GgfFromRecord(const GameRecord& record, const std::string& redName, const std::string& greenName,
                      const std::string& timeControl) {
    GgfGame game;
    game.date = GgfDate(record.start);
    game.black = redName;
    game.white = greenName;
    game.timeControl = timeControl;
    game.result = GgfResult(record);
    const OpeningStart played = StartFromOpening(record.openingMoves + record.moves);
    game.board = played.game.startBoard;
    game.sideToMove = played.game.startSide;
    game.moves = MovesWithPasses(played.game.moveHistory);
    return game;
}

std::string GgfText(const GgfGame& game) {
    std::string text = "(;GM[Othello]PC[" + Bare(game.place) + "]DT[" + Bare(game.date) + "]PB[" + Bare(game.black) +
                       "]PW[" + Bare(game.white) + "]RE[" + Bare(game.result) + "]";
    if (!game.timeControl.empty()) text += "TI[" + Bare(game.timeControl) + "]";
    text += "TY[8]BO[8 ";
    for (const Colour cell : game.board) text += CellChar(cell);
    text += ' ';
    text += CellChar(game.sideToMove);
    text += ']';
    Colour side = game.sideToMove;
    for (const int move : game.moves) {
        text += side == RED ? "B[" : "W[";
        text += move == kGgfPass ? "PA" : TranscriptText(std::vector<std::uint8_t>{static_cast<std::uint8_t>(move)});
        text += ']';
        side = static_cast<Colour>(-side);
    }
    return text + ";)";
}

std::optional<std::vector<GgfGame>> ParseGgf(std::string_view text, std::string* error) {
    std::vector<GgfGame> games;
    std::size_t at = 0;
    while ((at = text.find("(;", at)) != std::string_view::npos) {
        const std::size_t end = text.find(";)", at + 2);
        std::string problem = end == std::string_view::npos ? "a game without its closing ;)" : "";
        std::optional<GgfGame> game;
        if (problem.empty()) game = ReadGame(text.substr(at + 2, end - at - 2), problem);
        if (!game) {
            if (error) *error = "game " + std::to_string(games.size() + 1) + ": " + problem;
            return std::nullopt;
        }
        games.push_back(std::move(*game));
        at = end + 2;
    }
    return games;
}

}  // namespace dolmaro
