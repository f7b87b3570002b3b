#include "authoring/ask_move.h"

#include <chrono>

#include "referee/referee.h"
#include "rules/legal_moves.h"

namespace dolmaro {

namespace {

// Passes every call on to the bot and keeps its last answer, which the
// referee does not keep when the answer loses the game.
class AnswerWitness final : public Player {
public:
    explicit AnswerWitness(PlayerRef bot) : bot_(std::move(bot)) {}

    PlayerKind Kind() const override { return bot_->Kind(); }
    const std::string& Name() const override { return bot_->Name(); }
    const std::string& LibraryPath() const override { return bot_->LibraryPath(); }
    std::string LogPath() const override { return bot_->LogPath(); }
    void InitGame(Colour colour, std::int32_t depth) override { bot_->InitGame(colour, depth); }
    void RequestMove(const Board& board, Clock& clock) override { bot_->RequestMove(board, clock); }
    AnswerState AwaitMove(int waitMs, MoveAnswer& answer, PlayerFault& fault) override {
        const AnswerState state = bot_->AwaitMove(waitMs, answer, fault);
        if (state == AnswerState::Answered) last = answer;
        return state;
    }
    void Abandon() override { bot_->Abandon(); }
    std::string CallInProgress() const override { return bot_->CallInProgress(); }

    std::optional<MoveAnswer> last;

private:
    PlayerRef bot_;
};

bool HasLegalMove(const MoveQuestion& question) {
    LegalMoveList table;
    GenerateLegalMoves(question.board, question.sideToMove, table);
    return table.count > 0;
}

MoveVerdict::Outcome OutcomeOf(const MatchState& match) {
    if (!match.forfeit) return MoveVerdict::Outcome::Legal;
    return match.forfeit->illegalMove ? MoveVerdict::Outcome::Illegal : MoveVerdict::Outcome::Forfeit;
}

}  // namespace

MoveVerdict AskForMove(const PlayerRef& player, const MoveQuestion& question) {
    MoveVerdict verdict;
    if (!IsPlayerColour(question.sideToMove) || !HasLegalMove(question)) return verdict;
    HeadlessHost host;
    Referee referee(host);
    auto witness = std::make_shared<AnswerWitness>(player);
    PlayerSlot& slot = referee.players[ColourSlot(question.sideToMove)];
    slot.player = witness;
    slot.name = player->Name();
    referee.league.quiet = true;
    referee.match.searchDepth = question.depth;
    referee.match.timeControl = question.time;
    referee.match.startPosition = MatchState::StartPosition{question.board, question.sideToMove};
    referee.StartRound(0);

    const auto asked = std::chrono::steady_clock::now();
    referee.PlayTurn();
    verdict.wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked)
                         .count();
    verdict.outcome = OutcomeOf(referee.match);
    verdict.forfeit = referee.match.forfeit;
    if (witness->last) {
        verdict.square = witness->last->square;
        verdict.evalText = witness->last->evalText;
        verdict.thinkMs = witness->last->thinkMs;
    }
    return verdict;
}

std::string VerdictText(const MoveVerdict& verdict) {
    std::string text = "move: ";
    if (verdict.outcome == MoveVerdict::Outcome::NoLegalMove) return text + "none (no legal move, not asked)\n";
    text += verdict.square ? AnswerText(*verdict.square) : std::string("none");
    if (verdict.Legal()) text += " (legal)";
    if (verdict.outcome == MoveVerdict::Outcome::Illegal) text += " (not a legal move)";
    text += "\ntime: " + std::to_string(verdict.wallMs) + " ms (the bot's own count: " +
            std::to_string(verdict.thinkMs) + " ms)\n";
    text += "eval: " + verdict.evalText.value_or("(none)") + '\n';
    if (verdict.forfeit) text += "forfeit: " + verdict.forfeit->Describe() + '\n';
    return text;
}

}  // namespace dolmaro
