/*
 * Pulls nearby coins inwards: each frame a circle query fills the buffer `r`, then the active hits
 * with the right tag move one step towards the magnet.
 */
#include "player/Magnet.h"

#include "platform/math/Mathf.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace QuorvexAstronaut::NS_Items {

namespace {

bool IsCoinTag(const std::string& tag) {
    constexpr std::string_view kCoin = "coin";
    // The four-iterator form also compares lengths, so "Coin" matches but "coins" does not. Only
    // the tag is lowered, so `kCoin` must stay lower case.
    return std::equal(tag.begin(), tag.end(), kCoin.begin(), kCoin.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

} // namespace

void Magnet::Update() {
    const Platform::Vector2 centre = Platform::ToVector2(transform().position());
    const int hits = Platform::Physics2D::OverlapCircleNonAlloc(centre, kPullRadius, r, pickUpLayers);
    // Scaled by frame time: 5 units per second over 0.02 s gives 0.1 units.
    const float step = coinMoveSpeed * Platform::Time::deltaTime();
    // Only the first `hits` slots belong to this frame's query.
    for (int i = 0; i < hits; ++i) {
        Platform::GameObject& coin = r[static_cast<std::size_t>(i)]->gameObject();
        if (!coin.activeInHierarchy() || !IsCoinTag(coin.tag())) {
            continue;
        }
        const Platform::Vector2 moved =
            Platform::Mathf::MoveTowards(Platform::ToVector2(coin.transform().position()), centre, step);
        coin.transform().SetPosition(Platform::ToVector3(moved));
    }
}

} // namespace QuorvexAstronaut::NS_Items
