#pragma once

// The balance left once amount is credited to balance (a negative amount takes away), held to
// what the save keeps for every currency and count: 0 to the largest int. Every credit of a
// balance goes through it, so none wraps past the limit or below 0.
[[nodiscard]] int CreditedBalance(int balance, int amount);
