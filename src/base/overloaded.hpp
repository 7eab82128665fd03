#pragma once

namespace base {

// One visitor made of several lambdas, for std::visit.
template<class... F>
struct Overloaded : F... {
    using F::operator()...;
};

}
