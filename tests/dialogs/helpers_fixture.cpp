#include "tests/dialogs/helpers_fixture.h"

namespace dialogs_helpers_test {

namespace {

std::function<void()>& current_body() {
    static std::function<void()> body;
    return body;
}

thread_local HINSTANCE program_instance = 0;

int run_body(HINSTANCE instance, HINSTANCE, char*, int16_t) {
    program_instance = instance;
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = "HelpersTest";
    RegisterClass(&wc);
    current_body()();
    return 0;
}

}  // namespace

HWND make_window(int16_t x, int16_t y, int16_t width, int16_t height) {
    return CreateWindow("HelpersTest", "", WS_POPUP, x, y, width, height, 0, 0, program_instance,
                        nullptr);
}

void HelpersTest::SetUp() {
    testing_support::write_machine(dir_.path() / "m", {});
    machine_ = testing_support::open_machine(dir_.path() / "m");
    ASSERT_NE(machine_, nullptr);
    session_ = std::make_unique<session::Session>(*machine_);
    session_->register_program("helpers", run_body);
}

void HelpersTest::TearDown() {
    session_.reset();
    machine_.reset();
}

void HelpersTest::run(std::function<void()> body) {
    current_body() = std::move(body);
    {
        session::BatonGuard guard(session_->baton());
        ASSERT_GE(session_->start("helpers", SW_SHOW, machine_->shell()), 32u);
    }
    EXPECT_TRUE(session_->run(600'000, [&] { return session_->running_tasks() == 0; }));
    for (const auto& fault : session_->faults()) {
        ADD_FAILURE() << fault.program << ": " << fault.what;
    }
    current_body() = nullptr;
}

}  // namespace dialogs_helpers_test
