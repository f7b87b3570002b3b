// Human move input: a click records the square for the side to move, the
// next turn of the referee takes it; while a person is to move the legal
// squares carry small markers and the hovered legal square a disc of the
// mover's colour.
#include <QMouseEvent>
#include <QPainter>

#include "rules/legal_moves.h"
#include "ui/brelko_view.h"

namespace dolmaro::ui {

// Integer division truncated toward zero: the margins left of and above the
// board map onto column 0 and row 0; points right of or below it give 8 or
// more, which the referee refuses as a wrong move.
MoveCoord CbrelkoView::PointToSquare(QPoint point) {
    return MoveCoord{(point.y() - boardTop) / cellHeight, (point.x() - boardLeft) / cellWidth};
}

void CbrelkoView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    referee_.RecordHumanClick(PointToSquare(event->position().toPoint()));
}

// The second press of a double click is no click of its own: a person who
// double-clicks a square means one move, not a second one for the opponent.
void CbrelkoView::mouseDoubleClickEvent(QMouseEvent*) {}

void CbrelkoView::mouseMoveEvent(QMouseEvent* event) {
    MatchState& match = referee_.match;
    const int s = ColourSlot(match.sideToMove);
    if (referee_.SideToMoveIsArtificial() || referee_.human.humanMoveReady[s]) return;
    GenerateLegalMoves(match);
    UpdateHover(PointToSquare(event->position().toPoint()));
}

void CbrelkoView::UpdateHover(MoveCoord square) {
    HumanInput& human = referee_.human;
    if (square.row == human.hoverRow && square.column == human.hoverColumn) return;
    ClearHover();
    if (FindLegalMove(referee_.match.legalMoves, square) == -1) return;
    human.hoverRow = square.row;
    human.hoverColumn = square.column;
    const Colour mover = referee_.match.sideToMove;
    DrawOnSurface([&](QPainter& painter) { DrawHoverMark(painter, square.column, square.row, mover); });
}

// Erasing the hover disc takes the marker beneath it too, so the marker is
// put back, whether or not the other markers are shown.
void CbrelkoView::ClearHover() {
    HumanInput& human = referee_.human;
    if (referee_.SideToMoveIsArtificial() || human.hoverRow == -1) return;
    const Colour mover = referee_.match.sideToMove;
    DrawOnSurface([&](QPainter& painter) {
        DrawHoverMark(painter, human.hoverColumn, human.hoverRow, EMPTY);
        DrawLegalMark(painter, human.hoverColumn, human.hoverRow, mover);
    });
    human.hoverRow = human.hoverColumn = -1;
}

void CbrelkoView::ShowLegalMarks() {
    if (legalMarksShown_) return;
    const MatchState& match = referee_.match;
    DrawOnSurface([&](QPainter& painter) {
        for (int i = 0; i < match.legalMoves.count; ++i) {
            const LegalMove& move = match.legalMoves.entries[i];
            DrawLegalMark(painter, move.column, move.row, match.sideToMove);
        }
    });
    legalMarksShown_ = true;
    // An artificial player thinks right after this, holding the thread: its
    // legal squares are put on the screen now, not at the next paint.
    if (referee_.SideToMoveIsArtificial()) repaint(boardLeft, boardTop, boardWidth + 1, boardHeight + 1);
}

void CbrelkoView::HideLegalMarks() {
    if (!legalMarksShown_) return;
    const MatchState& match = referee_.match;
    DrawOnSurface([&](QPainter& painter) {
        for (int i = 0; i < match.legalMoves.count; ++i) {
            const LegalMove& move = match.legalMoves.entries[i];
            DrawLegalMark(painter, move.column, move.row, EMPTY);
        }
    });
    legalMarksShown_ = false;
}

}  // namespace dolmaro::ui
