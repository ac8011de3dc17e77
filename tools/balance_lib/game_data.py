"""What the report needs from the shipped data: the levels in playing order and the
prices and rewards of the economy, read from the main scene."""

import json
from dataclasses import dataclass
from pathlib import Path


class DataError(Exception):
    """A data file the report cannot use; the message names the file, object and field."""


@dataclass
class Economy:
    earned_initial: int
    earned_per_level: int
    upgrade_prices: dict  # upgrade name -> (first price, increase per level)
    skin_initial: int
    skin_increase: int

    def reward(self, level):
        """The plain win reward of level `level` (1-based) with no income upgrade."""
        return self.earned_initial + self.earned_per_level * (max(1, level) - 1)

    def skin_price(self, unlocked):
        """The price of the next skin with `unlocked` skins owned (the first comes free)."""
        return self.skin_initial + self.skin_increase * (unlocked - 1)


def _component(scene, path, type_name):
    def walk(objects, trail):
        for obj in objects:
            name = obj.get("name", obj.get("template", "?"))
            for comp in obj.get("components", []):
                if comp.get("type") == type_name:
                    return comp, trail + "/" + name
            found = walk(obj.get("children", []), trail + "/" + name)
            if found:
                return found
        return None

    found = walk(scene.get("objects", []), "")
    if not found:
        raise DataError(f"{path}: no object has a {type_name} component")
    return found


def _int_field(path, obj_path, comp, type_name, field):
    value = comp.get(field)
    if not isinstance(value, int) or isinstance(value, bool):
        raise DataError(f"{path}: {obj_path}: {type_name}.{field}: expected an integer, got {json.dumps(value)}")
    return value


def load_scene(path):
    path = Path(path)
    try:
        return json.loads(path.read_text())
    except OSError as error:
        raise DataError(f"{path}: cannot read: {error.strerror}") from error
    except json.JSONDecodeError as error:
        raise DataError(f"{path}: not JSON: {error}") from error


def levels(path):
    """The level names of GameController._levels, in playing order."""
    scene = load_scene(path)
    comp, obj_path = _component(scene, path, "GameController")
    names = comp.get("_levels")
    if not isinstance(names, list) or not names or not all(isinstance(n, str) for n in names):
        raise DataError(f"{path}: {obj_path}: GameController._levels: expected a non-empty list of names, "
                        f"got {json.dumps(names)}")
    return names


def economy(path):
    scene = load_scene(path)
    comp, obj_path = _component(scene, path, "EconomyController")

    def field(name):
        return _int_field(path, obj_path, comp, "EconomyController", name)

    return Economy(
        earned_initial=field("_earnedInitialPrice"),
        earned_per_level=field("_increaseIncomePerLevel"),
        upgrade_prices={
            "Growth": (field("_growthRateInitialPrice"), field("_growthPriceIncreasePerLevel")),
            "Durability": (field("_durabilityInitialPrice"), field("_durabilityPriceIncreasePerLevel")),
            "Income": (field("_incomeInitialPrice"), field("_incomePriceIncreasePerLevel")),
        },
        skin_initial=field("_skinInitialPrice"),
        skin_increase=field("_increaseSkinPrice"),
    )


UPGRADE_KEYS = {"Growth": "SnowballGrowthRateUpgradeLevel", "Durability": "SnowballDurabilityUpgradeLevel",
                "Income": "IncomeUpgradeLevel"}


def upgrade_max_levels(path):
    """The highest level of each upgrade (GameConfig._upgrade1MaxLevel to _upgrade3MaxLevel)."""
    scene = load_scene(path)
    comp, obj_path = _component(scene, path, "GameConfig")
    fields = {"Growth": "_upgrade1MaxLevel", "Durability": "_upgrade2MaxLevel", "Income": "_upgrade3MaxLevel"}
    return {name: _int_field(path, obj_path, comp, "GameConfig", field) for name, field in fields.items()}
