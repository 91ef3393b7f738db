#include "VideoFit.h"

#include <algorithm>
#include <cmath>

namespace VideoFit {
namespace {

// Nearest integer, halves to the even neighbour.
long roundEven(double value) {
    return std::lrint(value);
}

} // namespace

QRect correctAspect(double PW, double PH, int VW, int VH) {
    const int pw = int(roundEven(PW));
    const int ph = int(roundEven(PH));
    int w = VW;
    int h = VH;
    if (VW <= 0 || VH <= 0) {
        w = pw;
        h = ph;
    } else if (!(VW == pw && VH == ph)) {
        const double rH = double(ph) / VH;
        const double rW = double(pw) / VW;
        if (rW >= rH) {
            h = ph;
            w = int(std::floor(VW * rH));
        } else {
            w = pw;
            h = int(std::floor(VH * rW));
        }
    }
    w = std::max(1, w);
    h = std::max(1, h);
    const int left = int(roundEven((pw - w) / 2.0));
    const int top = int(roundEven((ph - h) / 2.0));
    return QRect(left, top, w, h);
}

} // namespace VideoFit
