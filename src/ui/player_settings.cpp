#include "ui/player_settings.h"

#include <QSettings>
#include <algorithm>

#include "common/numbers.h"
#include "ui/program_settings.h"

namespace dolmaro::ui {

namespace {

const QString kGroup = QStringLiteral("Players");

// Takes the value of an option that needs one; false after a bad value.
bool ApplyValue(const QString& option, const QString& value, PlayerSettings& settings) {
    const std::string text = value.toStdString();
    if (option == QLatin1String("--move-time")) {
        const std::optional<std::int64_t> limit = ParseInteger(text, 0, kMaxLimitMs);
        if (limit) settings.time.moveLimitMs = *limit;
        return limit.has_value();
    }
    if (text == "0") {
        settings.time.gameBudgetMs = settings.time.incrementMs = 0;
        return true;
    }
    const std::optional<TimeBudget> budget = ParseTimeBudget(text);
    if (budget) {
        settings.time.gameBudgetMs = budget->budgetMs;
        settings.time.incrementMs = budget->incrementMs;
    }
    return budget.has_value();
}

// Applies a flag; false when `option` is none.
bool ApplyFlag(const QString& option, PlayerSettings& settings) {
    if (option == QLatin1String("--in-process")) settings.players.inProcess = true;
    else if (option == QLatin1String("--isolated")) settings.players.inProcess = false;
    else if (option == QLatin1String("--no-sandbox")) settings.players.sandbox.enabled = false;
    else if (option == QLatin1String("--sandbox")) settings.players.sandbox.enabled = true;
    else return false;
    return true;
}

}  // namespace

PlayerSettings LoadPlayerSettings() {
    QSettings settings = ProgramSettings();
    settings.beginGroup(kGroup);
    PlayerSettings loaded;
    loaded.players.inProcess = settings.value(QStringLiteral("InProcess"), false).toBool();
    loaded.players.sandbox.enabled = settings.value(QStringLiteral("Sandbox"), true).toBool();
    const auto limit = [&](const char* key) {
        return std::clamp<std::int64_t>(settings.value(QLatin1String(key), 0).toLongLong(), 0, kMaxLimitMs);
    };
    loaded.time.moveLimitMs = limit("MoveTimeMs");
    loaded.time.gameBudgetMs = limit("GameTimeMs");
    loaded.time.incrementMs = limit("IncrementMs");
    return loaded;
}

void SavePlayerSettings(const PlayerSettings& saved) {
    QSettings settings = ProgramSettings();
    settings.beginGroup(kGroup);
    settings.setValue(QStringLiteral("InProcess"), saved.players.inProcess);
    settings.setValue(QStringLiteral("Sandbox"), saved.players.sandbox.enabled);
    settings.setValue(QStringLiteral("MoveTimeMs"), static_cast<qlonglong>(saved.time.moveLimitMs));
    settings.setValue(QStringLiteral("GameTimeMs"), static_cast<qlonglong>(saved.time.gameBudgetMs));
    settings.setValue(QStringLiteral("IncrementMs"), static_cast<qlonglong>(saved.time.incrementMs));
}

PlayerArguments ApplyPlayerArguments(const QStringList& arguments, PlayerSettings& settings) {
    PlayerArguments result;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        if (ApplyFlag(word, settings)) {
            result.changed = true;
        } else if (word == QLatin1String("--move-time") || word == QLatin1String("--game-time")) {
            if (i + 1 >= arguments.size() || !ApplyValue(word, arguments[i + 1], settings)) {
                result.error = QStringLiteral("bad or missing value for %1").arg(word);
                return result;
            }
            ++i;
            result.changed = true;
        } else {
            result.rest.append(word);
        }
    }
    return result;
}

QString PlayerArgumentsUsage() {
    return QStringLiteral(
        "  --in-process            call player libraries inside the program (for debugging)\n"
        "  --isolated              run each player in its own sandboxed process (default)\n"
        "  --no-sandbox            run the players' processes without their sandbox\n"
        "  --sandbox               run them with it again (default)\n"
        "  --move-time MS          time limit per move, 0 for none (default: none)\n"
        "  --game-time MS[+INC_MS] time per side and game with an increment, 0 for none\n"
        "These settings are kept for later starts.\n");
}

}  // namespace dolmaro::ui
