#pragma once

// Sets a flag for the lifetime of the guard, also when an exception leaves the scope.
// The screens use it to mark their own programmatic changes of controls, so that the
// change handlers these fire can tell them from the user's input.
class FlagGuard
{
public:
    explicit FlagGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard &) = delete;
    FlagGuard &operator=(const FlagGuard &) = delete;

private:
    bool &m_flag;
};
