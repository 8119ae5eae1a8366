#pragma once

#include <string>
#include <vector>

#include "base/design_model.h"

// A C40 / HRB400 wall of one 4 m storey, 400 mm thick, as' 25 mm (h0 = 375 mm), and a four-row
// bar table: d10@200 392, d12@150 754, d12@140 808, d14@150 1026.
inline DesignModel designFixture() {
  DesignModel m;
  m.CGRADE = "C40";
  m.EC = 32500;
  m.FC = 19.1;
  m.FT = 1.71;
  m.SGRADE = "HRB400";
  m.FY = 360;
  m.ASC = 25;
  m.COVER = 15;
  m.PMIN = 0.20;
  m.WLIM = 0.3;
  m.NSTORY = 1;
  m.REBAR_LIST = {"     dim     int    area", "      10     200     392", "      12     150     754",
                  "      12     140     808", "      14     150    1026"};
  for (int k = 1; k <= kMaxStoreys; ++k) {
    m.STORY[k].H = 4.0;
    m.STORY[k].T = 400;
    m.STORY[k].KOUT = 1.0;
    m.STORY[k].KIN = 1.0;
  }
  return m;
}
