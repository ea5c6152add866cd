// The rates of the monthly calculation. Each is written here once: ComputeIndicators computes with
// it and the formula report prints it from it, so that a changed rate changes both.
#pragma once

#include "calc/extended.h"

namespace calc {

// Materials and purchased components cost their price and a 2.5 % supply surcharge.
inline constexpr Extended kSupplyCostFactor = 1.025_x;

// The standard bonus, as a share of base wages.
inline constexpr Extended kStandardBonusShare = 0.25_x;
// The norm of returnable waste, as a share of materials: the bonus and the general overhead are
// measured against it.
inline constexpr Extended kWasteNorm = 0.036_x;
// The bonus penalty is this many times the waste's deviation from the norm.
inline constexpr int kBonusPenaltyScale = 10;
// A penalty cuts the bonus by this many times itself (waste above the norm) or raises it by this
// many times itself (waste below it): one point of waste above the norm costs 30 % of the bonus,
// one point below it earns 20 %.
inline constexpr int kBonusCutPerPenalty = 3;
inline constexpr int kBonusRaisePerPenalty = 2;

// Social charges, as a share of the wage fund.
inline constexpr Extended kSocialChargesRate = 0.356_x;

// Depreciation of a year, as a share of the average fixed assets.
inline constexpr Extended kDepreciationRate = 0.12_x;

// The basic general overhead, as a share of the workshop cost.
inline constexpr Extended kGeneralOverheadRate = 0.6_x;
// Waste above the norm raises the waste overhead of the norm by this many times the excess share.
inline constexpr int kWasteOverheadExcessScale = 10;

// Losses from defects, as shares of the net materials and of the purchased components.
inline constexpr Extended kDefectMaterialsShare = 0.04_x;
inline constexpr Extended kDefectPurchasedShare = 0.02_x;

// Non-production costs, as a share of the production cost.
inline constexpr Extended kNonProductionRate = 0.2_x;

// The credit covers these shares of the net materials, of the purchased components and of the
// equipment taken out of service, besides the preparation costs and the new equipment in full;
// its interest, as a share of the credit.
inline constexpr Extended kCreditMaterialsShare = 0.1_x;
inline constexpr Extended kCreditPurchasedShare = 0.06_x;
inline constexpr Extended kCreditRetiredShare = 0.15_x;
inline constexpr Extended kCreditInterestRate = 0.22_x;

// Value added tax, as a share of the full cost.
inline constexpr Extended kVatRate = 0.2_x;

// The share of the equipment taken out of service that counts in the investment fund FundI and
// in the assets against which profitability is measured.
inline constexpr Extended kRetiredEquipmentShare = 0.2_x;

// The shares of net profit: FundI, FundR, FundD and the other payouts make up all of it. FundI is
// given in per cent because net profit is worked out from it as FundI x 100 / 60.
inline constexpr int kFundIPercent = 60;
inline constexpr Extended kFundRShare = 0.3_x;
inline constexpr Extended kFundDShare = 0.08_x;
inline constexpr Extended kOtherPayoutsShare = 0.02_x;

// Gross profit, as a multiple of net profit.
inline constexpr Extended kGrossProfitFactor = 1.315_x;

// The share of the production cost among the assets against which profitability is measured.
inline constexpr Extended kProfitabilityProductionShare = 0.06_x;

}  // namespace calc
