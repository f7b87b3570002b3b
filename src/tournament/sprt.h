// Sequential probability ratio test of "first is elo1 stronger than second"
// (H1) against "elo0 stronger" (H0), Elo being logistic Elo.
//
// The log-likelihood ratio is the generalized SPRT as fishtest computes it:
// for each hypothesis the outcome frequencies are replaced by the most
// likely distribution whose mean score is that hypothesis's expected score
// (ScoreFromElo), and LLR = sum over outcomes of n_k log(p1_k / p0_k).
// Applied to the pentanomial counts (opening pairs, scores 0, 1/4, ... 1 per
// pair), which also captures the correlation between the two games of a pair.
#pragma once

#include <array>
#include <span>
#include <vector>

namespace dolmaro {

struct SprtSettings {
    double elo0 = 0;
    double elo1 = 5;
    double alpha = 0.05;
    double beta = 0.05;
};

enum class SprtDecision { kContinue, kAcceptH0, kAcceptH1 };

struct SprtState {
    double llr = 0;
    double lowerBound = 0;  // log(beta / (1 - alpha))
    double upperBound = 0;  // log((1 - beta) / alpha)
    SprtDecision decision = SprtDecision::kContinue;
};

// Counts are taken as given, except that the test itself (RunSprt) puts
// 0.001 in place of an empty outcome, as fishtest does, so that both
// hypotheses always have a distribution.

// The most likely distribution over outcomes with scores `values` (in [0,1])
// given the counts, among those whose mean score is `mean`: p_k = f_k / (1 +
// lambda (v_k - mean)), f the observed frequencies, lambda found by bisection.
// Every count must be positive and `mean` strictly between the smallest and
// the largest value.
std::vector<double> MostLikelyWithMean(std::span<const double> values, std::span<const double> counts, double mean);

// Generalized LLR of mean score s1 against s0 for outcome counts.
double GeneralizedLlr(std::span<const double> values, std::span<const double> counts, double s0, double s1);

// The test on pentanomial counts (index k: 0.5 k points of 2).
SprtState RunSprt(const std::array<int, 5>& pentanomial, const SprtSettings& settings);

const char* SprtDecisionName(SprtDecision decision);  // "continue", "H0", "H1"

}  // namespace dolmaro
