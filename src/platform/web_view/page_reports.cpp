// What every page of the program's profile runs first: our scripts in each document, which
// report back in the page's console with the run's secrets.

#include "platform/web_view/page_reports.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace siteshell::platform {
namespace {

QString secretOfTheRun();

/// A script of ours that every document of the program's pages gets before its own scripts run.
QWebEngineScript pageScript(const QString &name, const QString &source, bool inFrames,
                            quint32 world = QWebEngineScript::MainWorld)
{
    QWebEngineScript script;
    script.setName(name);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(inFrames);
    script.setSourceCode(source);
    return script;
}

/// The event by which a document's own script hands what it asks for (a window, a link it
/// follows) to documentReportScript() in the same document.
constexpr char16_t kRequestEvent[] = u"\u2063siteshell-request";

/// In every document, in the page's own world: says when the document's script opens a window
/// (and whether the engine's blocker refused it) and when it clicks a link (as pages do to save a
/// file they made). The page's scripts can dispatch the same events: they only ever speak for
/// their own document, as documentReportScript() tells which document that is.
QWebEngineScript pageRequestScript()
{
    return pageScript(
        QStringLiteral("siteshell-page-requests"),
        u"(function(){var fire=function(d){document.dispatchEvent(new CustomEvent('" +
            QString::fromUtf16(kRequestEvent) +
            u"',{detail:d}));};"
            u"var open=window.open;window.open=function(){var u;"
            u"try{u=new URL(arguments.length&&arguments[0]!==undefined?String(arguments[0]):'about:blank',"
            u"document.baseURI).href}catch(e){u=''}"
            u"var keeps=!/(^|[,\\s])noopener([,=\\s]|$)/i.test(arguments.length>2?String(arguments[2]):'');"
            u"if(u)fire('open '+(keeps?'1 ':'0 ')+u);"
            u"var w=open.apply(this,arguments);if(w===null&&u)fire('blocked '+u);return w;};"
            u"var click=HTMLAnchorElement.prototype.click;HTMLAnchorElement.prototype.click=function(){"
            u"if(typeof this.href==='string'&&this.href)fire('follow '+this.href);return click.apply(this,arguments);};"
            u"})();",
        /*inFrames=*/true);
}

/// In every document, in a world of ours that no page script can reach: reports to the console,
/// with the secret of the run, the user's presses in the document (only the engine's own input
/// events, which no script can make), the links the user clicks in it, and what the document's
/// script asks for, each with whether the document is the top one and its origin, as the engine
/// tells this world.
QWebEngineScript documentReportScript()
{
    const QString mark =
        QString::fromUtf8(QJsonDocument(QJsonArray{documentReportMark()}).toJson(QJsonDocument::Compact));
    return pageScript(
        QStringLiteral("siteshell-document-report"),
        u"(function(){var mark=" + mark +
            u"[0];var log=console.debug.bind(console);var top=window===window.top?'1 ':'0 ';"
            u"var say=function(what,details){var o=String(location.origin);if(!/^\\S+$/.test(o))o='null';"
            u"log(mark+what+' '+top+o+(details?' '+details:''));};"
            u"var press=function(e){if(e.isTrusted&&!(e.type==='keydown'&&/^(Shift|Control|Alt|Meta|AltGraph)$/"
            u".test(e.key)))say('press');};"
            u"['mousedown','pointerdown','keydown','touchstart'].forEach(function(t){"
            u"window.addEventListener(t,press,true);});"
            u"var link=function(e){if(!e.isTrusted)return;var p=e.composedPath();for(var i=0;i<p.length;i++){"
            u"var a=p[i];if(a&&(a.tagName==='A'||a.tagName==='AREA')&&typeof a.href==='string'&&a.href){"
            u"say('follow',a.href);var t=String(a.target||'').toLowerCase();"
            u"if(e.type==='auxclick'||e.ctrlKey||e.shiftKey||e.metaKey||(t&&t!=='_self'&&t!=='_parent'&&t!=='_top'))"
            u"say('open','0 '+a.href);return;}}};"
            u"window.addEventListener('click',link,true);window.addEventListener('auxclick',link,true);"
            // The top document's own navigations, whatever starts them (a script, a form, a link):
            // the engine fires no such event for one that a window of another origin starts.
            u"if(top==='1 '&&window.navigation)navigation.addEventListener('navigate',function(e){"
            u"if(e.destination&&typeof e.destination.url==='string'&&!/\\s/.test(e.destination.url))"
            u"say('follow',e.destination.url);},true);"
            u"window.addEventListener('" +
            QString::fromUtf16(kRequestEvent) +
            u"',function(e){if(typeof e.detail==='string'&&/^(follow \\S{1,8000}|open [01] \\S{1,8000}|"
            u"blocked \\S{1,8000})$/.test(e.detail)){var i=e.detail.indexOf(' ');"
            u"say(e.detail.slice(0,i),e.detail.slice(i+1));}},true);})();",
        /*inFrames=*/true, QWebEngineScript::ApplicationWorld);
}

/// The event by which the top document's Badging API hands its count to our own script world.
constexpr char16_t kBadgeEvent[] = u"\u2063siteshell-badge";

/// The Badging API (`navigator.setAppBadge`, `clearAppBadge`) for the top document: it passes the
/// count as a DOM event to badgeReportScript(). Cheaper than a web channel object in every page.
QWebEngineScript badgeApiScript()
{
    return pageScript(QStringLiteral("siteshell-app-badge"),
                      u"(function(){var fire=function(c){document.dispatchEvent(new CustomEvent('" +
                          QString::fromUtf16(kBadgeEvent) +
                          u"',{detail:c}));};"
                          u"navigator.setAppBadge=function(n){fire(n===undefined?'flag':String(Math.max(0,Math.floor("
                          u"Number(n)||0))));"
                          u"return Promise.resolve();};"
                          u"navigator.clearAppBadge=function(){fire('0');return Promise.resolve();};})();",
                      /*inFrames=*/false);
}

/// Writes the top document's badge events to the console with the secret of the run, from a
/// world of ours that no page script can read. Frames get neither script: their documents are
/// not the one that can set the badge.
QWebEngineScript badgeReportScript()
{
    const QString mark = QString::fromUtf8(QJsonDocument(QJsonArray{badgeReportMark()}).toJson(QJsonDocument::Compact));
    return pageScript(QStringLiteral("siteshell-app-badge-report"),
                      u"(function(){var mark=" + mark +
                          u"[0];var log=console.debug.bind(console);"
                          u"document.addEventListener('" +
                          QString::fromUtf16(kBadgeEvent) +
                          u"',function(e){if(typeof e.detail==='string'&&/^(flag|[0-9]{1,10})$/.test(e.detail))"
                          u"log(mark+e.detail);},true);})();",
                      /*inFrames=*/false, QWebEngineScript::ApplicationWorld);
}

/// The names of the events by which the screen-capture hook and our world speak in a document:
/// made of the run's secret, which only our scripts' closures hold, so that a page can neither
/// forge a report nor swallow the command to stop.
QString captureReportEvent()
{
    static const QString name = u"\u2063siteshell-capture-" + secretOfTheRun();
    return name;
}

QString captureStopEvent()
{
    static const QString name = u"\u2063siteshell-capture-stop-" + secretOfTheRun();
    return name;
}

QString jsString(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)) + u"[0]";
}

/// In every document, in the page's own world, before its scripts: keeps the tracks that the
/// user's screen choice gives the document (and their copies), says when the document asks and
/// how many of them are live, and stops them all (the page sees each end) at our command. A copy
/// made here of a track another document holds is kept too, known by what it shows. Every
/// built-in it uses is taken before the page's scripts can replace one.
QWebEngineScript captureHookScript()
{
    return pageScript(
        QStringLiteral("siteshell-capture-hook"),
        u"(function(){var EV=" + jsString(captureReportEvent()) + u",STOP=" + jsString(captureStopEvent()) +
            u";if(!window.MediaDevices||!MediaDevices.prototype.getDisplayMedia||!window.MediaStreamTrack)return;"
            u"var R=Reflect.apply,md=MediaDevices.prototype,T=MediaStreamTrack.prototype,S=MediaStream.prototype,"
            u"gdm=md.getDisplayMedia,tStop=T.stop,tClone=T.clone,sClone=S.clone,getTracks=S.getTracks,"
            u"settings=T.getSettings,"
            u"then=Promise.prototype.then,dispatch=EventTarget.prototype.dispatchEvent,"
            u"listen=EventTarget.prototype.addEventListener,CE=CustomEvent,Ev=Event,"
            u"state=Object.getOwnPropertyDescriptor(T,'readyState').get,"
            u"Kept=Set,has=Set.prototype.has,put=Set.prototype.add,each=Set.prototype.forEach,"
            u"tracks=new Kept(),resolved=0;"
            u"var say=function(d){R(dispatch,window,[new CE(EV,{detail:d})]);};"
            u"var live=function(){var n=0;R(each,tracks,[function(t){if(R(state,t,[])==='live')n++;}]);return n;};"
            u"var report=function(){say('state '+live()+' '+resolved);};"
            u"var keep=function(t){R(put,tracks,[t]);R(listen,t,['ended',report]);};"
            // A track that another document of the page holds, handed to this document's clone:
            // known by the screen or window it shows.
            u"var mine=function(t){if(R(has,tracks,[t]))return true;try{var s=R(settings,t,[]);"
            u"return !!s&&typeof s.displaySurface==='string';}catch(e){return false;}};"
            u"var keepAll=function(s){var a=R(getTracks,s,[]);for(var i=0;i<a.length;i++)keep(a[i]);};"
            u"md.getDisplayMedia=function getDisplayMedia(){say('ask');return R(then,R(gdm,this,arguments),"
            u"[function(s){resolved++;keepAll(s);report();return s;}]);};"
            u"T.stop=function stop(){var r=R(tStop,this,arguments);if(R(has,tracks,[this]))report();return r;};"
            u"T.clone=function clone(){var c=R(tClone,this,arguments);if(mine(this)){keep(c);report();}"
            u"return c;};"
            u"S.clone=function clone(){var a=R(getTracks,this,[]),c=R(sClone,this,arguments),any=false;"
            u"for(var i=0;i<a.length;i++)if(mine(a[i]))any=true;if(any){keepAll(c);report();}return c;};"
            u"R(listen,window,[STOP,function(){R(each,tracks,[function(t){if(R(state,t,[])==='live'){R(tStop,t,[]);"
            u"R(dispatch,t,[new Ev('ended')]);}}]);report();},true]);"
            u"R(listen,window,['pagehide',function(){say('state 0 '+resolved);},true]);})();",
        /*inFrames=*/true);
}

/// In every document, in a world of ours: passes the hook's words to the console with the secret
/// of the run, with this document's own name for itself, whether it is the top one and its origin.
QWebEngineScript captureReportScript()
{
    return pageScript(
        QStringLiteral("siteshell-capture-report"),
        u"(function(){var mark=" + jsString(captureReportMark()) +
            u";var log=console.debug.bind(console);var id=Math.random().toString(36).slice(2)||'0';"
            u"var top=window===window.top?' 1 ':' 0 ';var origin=function(){var o=String(location.origin);"
            u"return /^\\S+$/.test(o)?o:'null';};if(top===' 1 ')log(mark+id+top+origin()+' new');"
            u"window.addEventListener(" +
            jsString(captureReportEvent()) +
            u",function(e){if(typeof e.detail==='string'&&/^(ask|state [0-9]{1,6} [0-9]{1,6})$/.test(e.detail)){"
            u"log(mark+id+top+origin()+' '+e.detail);}},true);"
            u"})();",
        /*inFrames=*/true, QWebEngineScript::ApplicationWorld);
}

QString secretOfTheRun()
{
    QByteArray secret(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(secret.begin(), secret.end());
    return QString::fromLatin1(secret.toHex());
}

std::function<bool(const QUrl &)> &siteDocumentRule()
{
    static std::function<bool(const QUrl &)> rule;
    return rule;
}

} // namespace

const QString &badgeReportMark()
{
    static const QString mark = QString::fromUtf16(kBadgeMark) + secretOfTheRun() + u' ';
    return mark;
}

const QString &captureReportMark()
{
    static const QString mark = QString::fromUtf16(kCaptureMark) + secretOfTheRun() + u' ';
    return mark;
}

QString captureStopCommand()
{
    return u"window.dispatchEvent(new Event(" + jsString(captureStopEvent()) + u"))";
}

const QString &documentReportMark()
{
    static const QString mark = QString::fromUtf16(kDocumentMark) + secretOfTheRun() + u' ';
    return mark;
}

void setSiteDocumentRule(std::function<bool(const QUrl &url)> isSiteDocument)
{
    siteDocumentRule() = std::move(isSiteDocument);
}

bool isSiteDocument(const QUrl &url)
{
    return siteDocumentRule() && siteDocumentRule()(url);
}

void addPageReportScripts(QWebEngineProfile *profile)
{
    profile->scripts()->insert(pageRequestScript());
    profile->scripts()->insert(documentReportScript());
    profile->scripts()->insert(badgeApiScript());
    profile->scripts()->insert(badgeReportScript());
    profile->scripts()->insert(captureHookScript());
    profile->scripts()->insert(captureReportScript());
}

} // namespace siteshell::platform
