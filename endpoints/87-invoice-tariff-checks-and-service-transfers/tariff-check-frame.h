// The frame of the invoice tariff check, which the invoice service digest
// runs as well (the digest's company record errors name the tariff check's
// file): a missing web configuration is made on update with "." as its user
// item and answered "KQ-2"; the session, web configuration and company record
// files' error answers carry "SESION", "USUNET" and "invoice-tariff-check-USU".
#pragma once

#include "frame/builds.h"

namespace ips::tariff_check {

inline constexpr FrameBuild kFrame = frames::current({.create = ConfigCreate::WriteOnUpdate,
                                                      .create_sets_dot = true,
                                                      .missing = missing::kq2(),
                                                      .company_record = true,
                                                      .frame_detail = "USUNET",
                                                      .company_detail = "invoice-tariff-check-USU",
                                                      .session_detail = "SESION"});

}  // namespace ips::tariff_check
