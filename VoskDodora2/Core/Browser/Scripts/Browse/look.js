// Changes nothing: where the viewport is on the page.
return { ok: true, ...scrollInfo() };
