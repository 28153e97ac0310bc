#pragma once

namespace QuorvexAstronaut::NS_Core {

/// What one day of the reward week gives. The backend's claim details overwrite the amounts.
class DailyReward {
public:
    DailyReward() = default;
    DailyReward(int id_, int specialSkinID_, int numberOfStars_, int gems_)
        : id(id_), specialSkinID(specialSkinID_), numberOfStars(numberOfStars_), gems(gems_) {}

    DailyReward DeepCopy() const { return DailyReward(id, specialSkinID, numberOfStars, gems); }

    /// The day's position in the week, from 0.
    int id = 0;
    /// Travels with the day; nothing reads it.
    int specialSkinID = 0;
    int numberOfStars = 0;
    int gems = 0;
};

} // namespace QuorvexAstronaut::NS_Core
