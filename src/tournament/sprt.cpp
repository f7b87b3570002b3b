#include "tournament/sprt.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "tournament/ratings.h"

namespace dolmaro {
namespace {

constexpr double kEmptyOutcomeCount = 1e-3;

// sum f_k (v_k - mean) / (1 + lambda (v_k - mean)): decreasing in lambda.
double MeanCondition(std::span<const double> values, std::span<const double> frequencies, double mean, double lambda) {
    double sum = 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
        const double d = values[k] - mean;
        sum += frequencies[k] * d / (1 + lambda * d);
    }
    return sum;
}

}  // namespace

std::vector<double> MostLikelyWithMean(std::span<const double> values, std::span<const double> counts, double mean) {
    const double total = std::accumulate(counts.begin(), counts.end(), 0.0);
    std::vector<double> frequencies(counts.size());
    for (std::size_t k = 0; k < counts.size(); ++k) frequencies[k] = counts[k] / total;
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    // 1 + lambda (v - mean) stays positive for lambda in (-1/(max-mean), 1/(mean-min)).
    double low = -1 / (*highest - mean);
    double high = 1 / (mean - *lowest);
    for (int step = 0; step < 200; ++step) {
        const double middle = low + (high - low) / 2;
        if (middle <= low || middle >= high) break;
        (MeanCondition(values, frequencies, mean, middle) > 0 ? low : high) = middle;
    }
    const double lambda = low + (high - low) / 2;
    std::vector<double> p(counts.size());
    for (std::size_t k = 0; k < counts.size(); ++k) p[k] = frequencies[k] / (1 + lambda * (values[k] - mean));
    return p;
}

double GeneralizedLlr(std::span<const double> values, std::span<const double> counts, double s0, double s1) {
    const std::vector<double> p0 = MostLikelyWithMean(values, counts, s0);
    const std::vector<double> p1 = MostLikelyWithMean(values, counts, s1);
    double llr = 0;
    for (std::size_t k = 0; k < counts.size(); ++k) llr += counts[k] * std::log(p1[k] / p0[k]);
    return llr;
}

SprtState RunSprt(const std::array<int, 5>& pentanomial, const SprtSettings& settings) {
    SprtState state;
    state.lowerBound = std::log(settings.beta / (1 - settings.alpha));
    state.upperBound = std::log((1 - settings.beta) / settings.alpha);
    if (std::accumulate(pentanomial.begin(), pentanomial.end(), 0) == 0) return state;
    const std::array<double, 5> values{0, 0.25, 0.5, 0.75, 1};
    std::array<double, 5> counts{};
    for (std::size_t k = 0; k < counts.size(); ++k) counts[k] = pentanomial[k] > 0 ? pentanomial[k] : kEmptyOutcomeCount;
    state.llr = GeneralizedLlr(values, counts, ScoreFromElo(settings.elo0), ScoreFromElo(settings.elo1));
    if (state.llr >= state.upperBound) state.decision = SprtDecision::kAcceptH1;
    else if (state.llr <= state.lowerBound) state.decision = SprtDecision::kAcceptH0;
    return state;
}

const char* SprtDecisionName(SprtDecision decision) {
    switch (decision) {
        case SprtDecision::kAcceptH0: return "H0";
        case SprtDecision::kAcceptH1: return "H1";
        default: return "continue";
    }
}

}  // namespace dolmaro
