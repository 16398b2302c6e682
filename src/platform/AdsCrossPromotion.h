// One cross-promotion popup: the offer's picture downloaded from the maker's service, shown over the
// running scene with a close button, a tap on the picture opening the offer's address.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <memory>
#include <string>

namespace kyr {
class HttpClient;
class HttpResponse;
class Image;
class Sprite;
} // namespace kyr

// Owned by AdsManager. The root node is retained from the moment it is built; it sits on a scene
// only while the popup shows.
class AdsCrossPromotion final {
public:
    static constexpr int Z_ORDER = 10000;
    static constexpr float GROW_SECONDS = 0.3f;

    explicit AdsCrossPromotion(std::string target);
    ~AdsCrossPromotion();
    AdsCrossPromotion(const AdsCrossPromotion&) = delete;
    AdsCrossPromotion& operator=(const AdsCrossPromotion&) = delete;

    // Sends the picture request ("AdsCrossPromotionJson"); the popup is built and shown when it arrives.
    void requestPicture(const std::string& imageAddress);
    void onPicture(kyr::HttpClient* client, kyr::HttpResponse* response);
    // Builds the popup; a null picture leaves the picture and its offer button out.
    void build(kyr::Image* picture);
    void show();
    void hide();
    // The close button and the offer button.
    void closeBtnCallback();
    void offerBtnCallback();

    [[nodiscard]] bool isShowing() const { return showing; }
    [[nodiscard]] const std::string& getTarget() const { return target; }
    [[nodiscard]] kyr::Node* getRootNode() const { return root.get(); }

    // Whether an address from the network may be opened: only http and https addresses are.
    [[nodiscard]] static bool isOpenableAddress(const std::string& address);

private:
    std::string target;
    kyr::RefPtr<kyr::Node> root;
    kyr::Node* blocker = nullptr; // child of root
    bool showing = false;
    // Expires with the popup, so a picture that arrives afterwards is ignored.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};
