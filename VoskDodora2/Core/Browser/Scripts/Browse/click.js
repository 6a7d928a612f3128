// Arguments: selector, target (empty when not given), x, y (-1 when not
// given), limit (how long the list of clickable texts may be).
const clickableSelector = 'a[href], button, [role="button"], [role="link"], [role="tab"], [role="menuitem"], '
    + '[role="option"], input[type="submit"], input[type="button"], input[type="checkbox"], input[type="radio"], '
    + 'summary, label, [onclick]';

function clickableElements() {
    return Array.from(document.querySelectorAll(clickableSelector)).filter(isVisible);
}

// An exact text wins over an earlier partial one.
function byText(wanted) {
    const clickable = clickableElements();
    const lowered = wanted.trim().toLowerCase();
    const found = clickable.find((el) => textOf(el).toLowerCase() === lowered)
        || clickable.find((el) => textOf(el).toLowerCase().includes(lowered));
    if (found)
        return found;
    const texts = clickable.map(textOf).filter((text) => text).map((text) => '"' + text + '"');
    refuse('Nothing clickable says "' + wanted + '". Clickable on this page: '
        + (texts.length ? within(texts, ', ', limit) : 'nothing with text') + '.');
}

function atPoint() {
    const found = document.elementFromPoint(x, y);
    if (!found)
        refuse('Nothing is at ' + x + ',' + y + ': the point is outside the viewport.');
    return found;
}

function chosen() {
    if (selector)
        return bySelector(selector);
    if (target)
        return byText(target);
    if (x >= 0 && y >= 0)
        return atPoint();
    refuse('click needs selector, target or x and y.');
}

const element = chosen();
const isChosenByPoint = !selector && !target;
if (!isChosenByPoint)
    element.scrollIntoView({ block: 'center', inline: 'center' });

// The page keeps one window: a link that would open another opens here.
const link = element.closest('a[href]');
if (link && (link.getAttribute('target') || '').toLowerCase() === '_blank') {
    window.location.href = link.href;
    return { ok: true, what: describe(element) + ', following its link here' };
}
if (typeof element.focus === 'function')
    element.focus();
if (typeof element.click === 'function')
    element.click();
else
    element.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, view: window }));
return { ok: true, what: describe(element) };
