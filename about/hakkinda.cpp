/*
 * On each load, the About window's HTML control navigates to the service's about page.
 */
#include "about/hakkinda.h"

#include "core/layouts.h"

namespace about {

Hakkinda::Hakkinda(core::Context& ctx) : plat::Form(ctx.app, core::layouts::Hakkinda()), ctx_(ctx) {}

void Hakkinda::Form_Load() { control("SuvraTVHak_Html").navigate(ctx_.service.url("/tvprogram_hakkinda_21.php")); }

}  // namespace about
