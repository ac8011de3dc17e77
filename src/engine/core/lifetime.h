#pragma once
// Base of everything the world owns and others may point at: it carries the shared
// flag that Ref handles read to learn that the instance has been destroyed.
#include <memory>

namespace engine {

class Lifetime {
public:
    Lifetime() : m_alive(std::make_shared<bool>(true)) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    virtual ~Lifetime() { *m_alive = false; }

    bool IsAlive() const { return *m_alive; }                            // false once really destroyed
    const std::shared_ptr<bool>& AliveFlag() const { return m_alive; }  // shared with every Ref

protected:
    void MarkDead() { *m_alive = false; }  // called by the world when the instance is swept

private:
    std::shared_ptr<bool> m_alive;
};

}  // namespace engine
