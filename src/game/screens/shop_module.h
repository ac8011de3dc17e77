#pragma once
// Registration of the upgrade pop-up's and the skin shop's component types and of the
// shop's button actions that scene files bind by name.

// Registers UpgradePopUp, the three upgrades, SkinPopUp and SkinButtonBehaviour, and the
// actions "OpenRandomSkin", "GetReward" and "CloseElement"; safe to call more than once.
void RegisterShopComponents();
